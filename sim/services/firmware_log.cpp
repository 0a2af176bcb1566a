/*
 * Controls and reads the ring that a port's firmware logs into. withLog turns away ports without
 * SLI-4 or with an empty ring, so the handlers can divide by the ring's size. A caller stops the
 * log before reading it, and gets the position of the newest byte along with the bytes.
 */
#include "sim/services/firmware_log.h"

#include "sim/driver/refusals.h"

namespace sim {
namespace {

constexpr Status kNotStarted = 0x0BAD009B;
constexpr Status kRunning = 0x0BAD0119;
constexpr uint8_t kHighestLevel = 4;

Status tellSettings(FirmwareLog& log, const Request& request) {
  request.buffers[0].setU8(0, log.running ? 1 : 0);
  request.buffers[0].setU8(1, log.level);
  request.buffers[0].setLe32(2, static_cast<uint32_t>(log.ring.size() / FirmwareLog::kUnit));
  return kDone;
}

Status startOrStop(FirmwareLog& log, const Request& request) {
  const bool start = request.buffers[0].u8(0) != 0;
  const uint8_t level = request.buffers[0].u8(1);
  if (start == log.running) return start ? kRunning : kNotStarted;
  // Checked for a stop too, although only a start stores the level.
  if (level > kHighestLevel) return refusal::kBadParameter;
  log.running = start;
  if (start) log.level = level;
  return kDone;
}

Status readRing(FirmwareLog& log, const Request& request) {
  if (log.running) return kRunning;
  const Memory block = request.buffers[0];
  // The index of the newest byte, or 0 when nothing has been written. In a ring of 262144 bytes,
  // 262145 written gives 262144: offset 0 after 1 wrap.
  const uint64_t last = std::max<uint64_t>(log.written, 1) - 1;
  block.setLe32(0, static_cast<uint32_t>(last % log.ring.size()));
  block.setLe32(4, static_cast<uint32_t>(last / log.ring.size()));
  // The range is taken from the ring as it lies: one that runs past the end throws Malformed
  // instead of wrapping, so the caller reads the two pieces separately.
  request.buffers[1].setBytes(0, Memory(log.ring).bytes(block.le32(8), block.le32(12)));
  return kDone;
}

template <Status (*kHandler)(FirmwareLog&, const Request&)>
Status withLog(Port& port, const Request& request) {
  if (!port.isSli4()) return refusal::kNotSupported;
  FirmwareLog& log = port.part<FirmwareLog>();
  return log.ring.empty() ? refusal::kNotEnabled : kHandler(log, request);
}

const Serves kCallbacks{{99, withLog<tellSettings>}, {100, withLog<startOrStop>}, {101, withLog<readRing>}};

}  // namespace

// The ring must not be empty here, since its size is the divisor. The total in written never wraps
// back with the offset, which lets readRing work out the laps.
void FirmwareLog::append(std::span<const uint8_t> bytes) {
  for (const uint8_t byte : bytes) ring[written++ % ring.size()] = byte;
}

}  // namespace sim

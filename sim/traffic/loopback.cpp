/*
 * Keeps a port's loopback mode and returns frames to their sender while a mode is set. enter
 * chooses the mode that loopFrame requires. Entering mode 0 or a reset ends it, as does link
 * initialization on ports before SLI-4 and the end-diagnostic callback on SLI-4 ports.
 */
#include "sim/traffic/loopback.h"

#include "sim/driver/attributes.h"
#include "sim/driver/link.h"
#include "sim/driver/refusals.h"
#include "sim/firmware/hardware.h"

namespace sim {
namespace {

Status enter(Port& port, const Request& request) {
  Loopback& loopback = port.part<Loopback>();
  const uint32_t mode = request.word(20);
  if (mode != 0 && mode != Loopback::kInternal && mode != Loopback::kExternal) return kMalformedRequest;
  if (mode == Loopback::kExternal && !loopback.plugFitted) return refusal::kNoResponse;
  // Mode 0 is stored as none, which is what loopFrame tests.
  loopback.mode = mode != 0 ? std::optional(mode) : std::nullopt;
  loopback.linkWord = request.buffers[0].le32(0);
  return kDone;
}

Status loopFrame(Port& port, const Request& request) {
  Loopback& loopback = port.part<Loopback>();
  if (!loopback.mode) return refusal::kNoConnection;
  Data frame = request.buffers[0].bytes(0, request.word(8));
  // An empty frame has no byte to change and leaves the count as it is.
  if (loopback.damaged != 0 && !frame.empty()) {
    --loopback.damaged;
    frame.back() ^= 0xFF;
  }
  request.buffers[1].setBytes(0, frame);
  ++loopback.framesLooped;
  port.part<Statistics>().countExchange(1, static_cast<uint32_t>(frame.size() / 4));
  return kDone;
}

// Older firmware leaves loopback when its link is initialised.
Status initializeLink(Port& port, const Request&) {
  if (!port.isSli4()) port.part<Loopback>().mode.reset();
  ++port.part<Link>().eventCount;
  return kDone;
}

Status endDiagnosticMode(Port& port, const Request&) {
  // Ports before SLI-4 do not know this callback; they leave loopback through initializeLink.
  if (!port.isSli4()) return kNotServed;
  port.part<Loopback>().mode.reset();
  return kDone;
}

const Serves kCallbacks{{16, initializeLink}, {130, loopFrame}, {131, enter}, {171, endDiagnosticMode}};
const RunsAtReset kLeavesLoopback([](Port& port, uint32_t) { port.part<Loopback>().mode.reset(); });

}  // namespace
}  // namespace sim

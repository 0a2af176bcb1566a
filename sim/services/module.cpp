/*
 * Answers general questions about the driver and the place of a port, and takes log messages and
 * test events. Handlers without a port argument work on the host or driver as a whole; the others
 * use the port that the request names. Messages and events are kept in parts, where other code can
 * find them.
 */
#include "sim/services/module.h"

#include "sim/driver/callback_table.h"
#include "sim/driver/driver.h"
#include "sim/driver/events.h"
#include "sim/driver/refusals.h"

namespace sim {
namespace {

Status describeModule(const Request& request) {
  request.buffers[0].setLe32(0, static_cast<uint32_t>(host().ports().size()));
  request.buffers[0].setText(4, 32, driver().version);
  return kDone;
}

Status logMessage(const Request& request) {
  // The buffer must hold 64 bytes even for a short message; the text ends at the first zero or
  // after all 64.
  host().part<KernelLog>().lines.push_back(request.buffers[0].text(0, 64));
  return kDone;
}

Status tellSignature(const Request& request) {
  request.buffers[0].setLe32(0, 0x02000104);
  request.buffers[0].setText(4, 32, "tmfc-mgmt");
  request.buffers[0].setText(36, 32, "CRV");
  request.buffers[0].setLe32(68, static_cast<uint32_t>(callbackTable().size()));
  return kDone;
}

Status postTestEvent(Port& port, const Request& request) {
  // Word 24 goes first, ahead of word 16, the reverse of their order in the request.
  port.part<Events>().post({request.word(24), request.word(16)});
  return kDone;
}

// Segment, bus, device and function.
Status locate(Port& port, const Request& request) {
  request.buffers[0].setLe32(4, port.adapter.pciBus);
  request.buffers[0].setLe32(12, port.function);
  return kDone;
}

Status describeTrunk(Port& port, const Request& request) {
  // The request repeats its callback number in this word, and a mismatch is refused before the
  // trunk is looked at.
  if (request.word(24) != 4118) return kMalformedRequest;
  const TrunkRecord& trunk = port.part<TrunkRecord>();
  if (!port.isSli4() || !trunk.supported) return refusal::kNotSupported;
  request.buffers[0].setU8(1, trunk.links);
  request.buffers[0].setLe16(6, trunk.value);
  return kDone;
}

const Serves kCallbacks{
    {95, describeModule}, {96, logMessage}, {97, tellSignature},
    {98, postTestEvent},  {176, locate},    {4118, describeTrunk},
};

}  // namespace
}  // namespace sim

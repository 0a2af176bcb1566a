// Discovery, the driver's description of a board, and the board's state.
#include "sim/driver/boards.h"

#include "sim/driver/request.h"

namespace sim {
namespace {

constexpr Status kWrongVpdVersion = 0x0BAD0084;

Status describeBoard(Port& port, const Request& request) {
  const Memory reply = request.buffers[0];
  reply.setLe16(0, port.adapter.vendorId);
  reply.setLe16(2, port.adapter.deviceId);
  reply.setLe32(4, port.adapter.pciBus);
  reply.setLe32(8, port.slotWord);
  reply.setLe32(12, port.instance);
  reply.setLe32(16, port.discoveryFlags);
  reply.setLe32(20, port.state == BoardState::Online ? 0 : 0xFFFFFFFF);
  for (size_t word = 0; word < 7; ++word) reply.setLe64(24 + 8 * word, 0xD0 + word);
  reply.setU8(80, static_cast<uint8_t>(port.function));
  return kDone;
}

Status describeDriver(Port& port, const Request& request) {
  if (request.word(8) != 120) return kMalformedRequest;
  const Memory reply = request.buffers[0];
  reply.setLe64(0, 0xA0);
  reply.setLe64(8, 0xA1);
  reply.setLe64(64, 0xA2);
  reply.setLe32(96, port.adapter.sliLevel);
  reply.setLe64(104, port.driverFeatures);
  reply.setLe32(112, port.adapter.deviceId);
  return kDone;
}

Status confirmExtendedMailboxes(Port& port, const Request&) { return port.takesExtendedMailboxes ? kDone : kNotServed; }

Status changeState(Port& port, const Request& request) {
  switch (request.word(24)) {
    case 16: break;
    case 17: port.state = BoardState::Online; break;
    case 18:
    case 20: port.state = BoardState::Offline; break;
    case 19: port.state = BoardState::WarmStart; break;
    default: return kMalformedRequest;
  }
  request.setWord(16, static_cast<uint32_t>(port.state));
  return kDone;
}

Status readVpd(Port& port, const Request& request) {
  if (request.word(24) != 1) return kWrongVpdVersion;
  const DriverVpd& vpd = port.part<DriverVpd>();
  const Memory reply = request.buffers[0];
  reply.setLe32(0, 1);
  reply.setText(4, 256, vpd.description);
  reply.setText(260, 80, vpd.model);
  reply.setText(340, 256, vpd.programTypes);
  reply.setText(596, 20, vpd.channel);
  return kDone;
}

const Serves kCallbacks{
    {122, describeBoard}, {123, changeState}, {127, readVpd}, {128, describeDriver}, {157, confirmExtendedMailboxes},
};

}  // namespace
}  // namespace sim

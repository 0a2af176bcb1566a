#include "sim/firmware/self_tests.h"

#include "sim/firmware/sli_config.h"

namespace sim {
namespace {

MailboxStatus olderBeacon(Port& port, const Mailbox& mailbox) {
  if ((mailbox.image.u8(0) & 1) == 0) return kMailboxFailed;
  Beacon& beacon = port.part<Beacon>();
  if (mailbox.image.le32(4) == 1) beacon.lit = mailbox.image.u8(8) != 0;
  mailbox.image.setU8(8, beacon.lit);
  return kMailboxDone;
}

/// Version 1 has a duration, and no link type above the port's number.
bool isWellFormed(const Port& port, const SliRequest& request) {
  return request.length == 20 && request.payload.u8(16) == (port.function | (request.version == 0 ? 0x40 : 0));
}

SliStatus setBeacon(Port& port, const SliRequest& request) {
  if (!isWellFormed(port, request)) return kSliBadRequest;
  const bool lit = request.payload.u8(17) != 0;
  for (Port& other : port.adapter.ports) {
    if (lit && &other != &port && other.part<Beacon>().lit) return kSliAlreadySet;
  }
  port.part<Beacon>() = {lit, request.version == 1 ? request.payload.le16(18) : uint16_t{0}};
  return kSliDone;
}

SliStatus getBeacon(Port& port, const SliRequest& request) {
  if (!isWellFormed(port, request)) return kSliBadRequest;
  request.payload.setU8(16, port.part<Beacon>().lit);
  request.respond(4);
  return kSliDone;
}

// Both descriptors stand for the driver's one buffer, so the data is back where it was.
MailboxStatus loopOverBus(Port& port, const Mailbox& mailbox) {
  const uint32_t size = mailbox.image.le32(8) & 0xFFFFFF;
  if (size == 0 || size != (mailbox.image.le32(20) & 0xFFFFFF)) return kMailboxFailed;
  BusLoop& loop = port.part<BusLoop>();
  loop.lastTransfer = mailbox.hostData.bytes(0, size);
  ++loop.transfers;
  return kMailboxDone;
}

const ServesMailboxes kMailboxes{{0x2A, olderBeacon, Generation::BeforeSli4}, {0x84, loopOverBus}};
const ServesSliConfig kCommands{{kCommonSubsystem, 0x45, setBeacon}, {kCommonSubsystem, 0x46, getBeacon}};

}  // namespace
}  // namespace sim

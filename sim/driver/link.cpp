// The link, the nodes behind it, and node identification.
#include "sim/driver/link.h"

#include "sim/driver/attributes.h"
#include "sim/driver/request.h"

namespace sim {
namespace {

constexpr size_t kNodeEntrySize = 28;
constexpr size_t kIdentitySize = 44;

/// What the port answers to RNID.
struct Identity {
  Data record = Data(kIdentitySize);
};

Status describeLink(Port& port, const Request& request) {
  const Link& link = port.part<Link>();
  const Memory reply = request.buffers[0];
  reply.setLe32(0, link.eventCount);
  reply.setLe32(16, port.fcId);
  const uint8_t whenDown = port.heldDown ? Link::kHeldDown : Link::kDown;
  reply.setU8(21, link.state.value_or(port.linkUp() ? Link::kReady : whenDown));
  reply.setU8(24, static_cast<uint8_t>(link.loopMembers.size()));
  reply.setBytes(25, link.loopMembers);
  return kDone;
}

Status countIo(Port& port, const Request& request) {
  const HBA_PORTSTATISTICS& counters = port.part<Statistics>().counters;
  request.buffers[0].setLe32(0, static_cast<uint32_t>(counters.TxFrames));
  request.buffers[0].setLe32(4, static_cast<uint32_t>(counters.RxFrames));
  return kDone;
}

Status listNodes(Port& port, const Request& request) {
  const Memory table = request.buffers[0].window(0, request.word(8));
  uint32_t count = 0;
  for (const RemotePort& remote : visiblePorts(port)) {
    const Memory entry = table.window(count * kNodeEntrySize, kNodeEntrySize);
    entry.setLe32(4, remote.fcId);
    entry.setWwn(8, remote.wwpn);
    entry.setWwn(16, remote.wwnn);
    entry.setLe32(24, count++);
  }
  request.setWord(12, count * kNodeEntrySize);
  return kDone;
}

Status askIdentity(Port& port, const Request& request) {
  const Memory name = request.buffers[0];
  Fabric& fabric = host().fabric;
  const RemotePort* const remote = request.word(20) == 0 ? fabric.byWwnn(name.wwn(16)) : fabric.byWwpn(name.wwn(8));
  if (remote == nullptr || !port.linkUp()) return kNoSuchRemotePort;

  // An accept with the common identification data only.
  const Memory reply = request.buffers[1].window(0, request.word(8));
  reply.setU8(0, 0x02);
  reply.setU8(5, 16);
  reply.setWwn(8, remote->wwpn);
  reply.setWwn(16, remote->wwnn);
  request.setWord(12, 24);
  port.part<Statistics>().countExchange(1, 6);
  return kDone;
}

Status setIdentity(Port& port, const Request& request) {
  port.part<Identity>().record = request.buffers[0].bytes(0, kIdentitySize);
  return kDone;
}

Status readIdentity(Port& port, const Request& request) {
  request.buffers[0].setBytes(0, port.part<Identity>().record);
  return kDone;
}

const Serves kCallbacks{
    {138, describeLink}, {139, countIo}, {140, listNodes}, {323, setIdentity}, {324, readIdentity}, {325, askIdentity},
};

}  // namespace
}  // namespace sim

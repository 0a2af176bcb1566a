/*
 * Answers the driver's queries about a port's virtual ports and the nodes they see. The callbacks
 * read the VirtualPorts state of the physical port and copy it into fixed-size records. The lists
 * start with a count, which is written before the room is checked, so a caller refused with
 * kListTooLong can ask again with enough room.
 */
#include "sim/traffic/virtual_ports.h"

#include "sim/driver/attributes.h"
#include "sim/driver/request.h"
#include "sim/traffic/frames.h"

namespace sim {
namespace {

constexpr Status kListTooLong = 0x0BAD00B4;
constexpr uint32_t kMostVirtualPorts = 255;

Status describe(Port& port, const Request& request) {
  // The caller names the virtual port by the WWPN at offset 8. The physical port's own name is not
  // found here, although listNodes accepts it.
  const VirtualPort* const found = port.part<VirtualPorts>().find(request.buffers[0].wwn(8));
  if (found == nullptr) return kNoSuchRemotePort;
  const Memory record = request.buffers[1];
  record.setU8(0, found->recordVersion);
  record.setBytes(1, Data{0xA1, 0xA2, 0xA3});
  record.setWwn(4, found->wwpn);
  record.setWwn(12, found->wwnn);
  record.setText(20, 256, found->name);
  record.setLe32(280, found->fcId);
  // Every later field is filled whatever the version, so that a reader which ignores the version shows.
  for (size_t at = 284; at < 308; ++at) record.setU8(at, static_cast<uint8_t>(at));
  request.setWord(12, static_cast<uint32_t>(record.size()));
  return kDone;
}

Status list(Port& port, const Request& request) {
  const auto& ports = port.part<VirtualPorts>().ports;
  request.buffers[0].setLe32(0, static_cast<uint32_t>(ports.size()));
  if (ports.size() > request.word(8)) return kListTooLong;
  for (size_t i = 0; i < ports.size(); ++i) {
    // Entries of 20 bytes follow the count, so entry 2 starts at 44.
    const Memory entry = request.buffers[0].window(4 + 20 * i, 20);
    entry.setWwn(0, ports[i].wwpn);
    entry.setWwn(8, ports[i].wwnn);
    entry.setLe32(16, ports[i].fcId);
  }
  return kDone;
}

Status countResources(Port& port, const Request& request) {
  // The maximum comes first, then the number in use.
  request.buffers[0].setLe32(0, kMostVirtualPorts);
  request.buffers[0].setLe32(4, static_cast<uint32_t>(port.part<VirtualPorts>().ports.size()));
  return kDone;
}

Status listNodes(Port& port, const Request& request) {
  // The name is merely checked: the list is built from the physical port, so it is the same for
  // each of its virtual ports.
  if (!sendsAs(port, request.buffers[0].wwn(8))) return kNoSuchRemotePort;
  const auto visible = visiblePorts(port);
  // A separate vector, so that the fabric's servers can be added behind the remote ports.
  std::vector<RemotePort> nodes(visible.begin(), visible.end());
  if (port.linkUp()) nodes.insert(nodes.end(), {{.fcId = kDirectoryServer}, {.fcId = kLoginServer}});

  request.buffers[1].setLe32(0, static_cast<uint32_t>(nodes.size()));
  if (nodes.size() > request.word(8)) return kListTooLong;
  for (uint32_t i = 0; i < nodes.size(); ++i) {
    // The size_t factor keeps the product from being computed in 32 bits.
    const Memory entry = request.buffers[1].window(4 + size_t{308} * i, 308);
    entry.setText(4, 256, nodes[i].symbolicName);
    entry.setLe32(264, i);
    entry.setLe32(272, nodes[i].fcId);
    entry.setWwn(276, nodes[i].wwnn);
    entry.setWwn(284, nodes[i].wwpn);
    // The servers have no port name and are looked up as 0, which gives them 0x04 unless 0 is in
    // the set.
    entry.setLe32(300, port.part<VirtualPorts>().unmappedNodes.contains(nodes[i].wwpn) ? 0x08 : 0x04);
  }
  return kDone;
}

Status tellReadiness(Port& port, const Request& request) {
  request.setWord(16, port.part<VirtualPorts>().readiness);
  return kDone;
}

const Serves kCallbacks{{133, describe}, {134, list}, {135, countResources}, {136, listNodes}, {137, tellReadiness}};

}  // namespace

// The pointer leads into the vector, so adding or removing ports may invalidate it. Null means
// that no virtual port has the name.
const VirtualPort* VirtualPorts::find(Wwn wwpn) const {
  const auto found = std::ranges::find(ports, wwpn, &VirtualPort::wwpn);
  return found != ports.end() ? &*found : nullptr;
}

bool sendsAs(Port& port, Wwn wwpn) { return wwpn == port.wwpn || port.part<VirtualPorts>().find(wwpn) != nullptr; }

}  // namespace sim

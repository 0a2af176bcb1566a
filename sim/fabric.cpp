/*
 * Sets up the remote ports of the simulated switch and finds one by either name or by its address.
 */
#include "sim/fabric.h"

namespace sim {
namespace {

// Gives the first match, or null. The pointer leads into the vector, so adding or removing remote
// ports can invalidate it.
template <class Field>
RemotePort* findBy(std::vector<RemotePort>& ports, Field RemotePort::*field, Field value) {
  const auto port = std::find_if(ports.begin(), ports.end(), [&](const RemotePort& p) { return p.*field == value; });
  return port == ports.end() ? nullptr : &*port;
}

}  // namespace

// Array B's LUN has 0x180000000 blocks of 512 bytes, or 3 TiB, so its block addresses need more
// than 32 bits.
Fabric::Fabric()
    : remotePorts{
          {0x5002535400000011, 0x5002535400000010, 0x020100, "Array A", {{0}, {1}, {5, 0, 0x400000}}},
          {0x5002535400000021, 0x5002535400000020, 0x020200, "Array B", {{0, 0, 0x180000000}}},
          {0x5002535400000031, 0x5002535400000030, 0x020300, "Tape library", {{0, 1, 0}}},
      } {}

RemotePort* Fabric::byWwpn(Wwn wwpn) { return findBy(remotePorts, &RemotePort::wwpn, wwpn); }
RemotePort* Fabric::byWwnn(Wwn wwnn) { return findBy(remotePorts, &RemotePort::wwnn, wwnn); }
RemotePort* Fabric::byFcId(uint32_t fcId) { return findBy(remotePorts, &RemotePort::fcId, fcId); }

}  // namespace sim

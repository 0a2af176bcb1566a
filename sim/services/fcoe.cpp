/*
 * Answers queries about a converged link from the port's FcoeLink, on SLI-4 only. Forwarders are
 * read one at a time: each answer carries the index to ask for next.
 */
#include "sim/services/fcoe.h"

#include "sim/driver/request.h"

namespace sim {
namespace {

constexpr uint32_t kNoIndex = 0xFFFF;

Status readForwarder(Port& port, const Request& request) {
  if (!port.isSli4()) return kNotServed;
  const auto& all = port.part<FcoeLink>().forwarders;
  const uint32_t index = request.word(4) == kNoIndex ? 0 : request.word(4);
  // With 3 forwarders, index 1 leads to 2, and index 2 to kNoIndex, which ends the walk.
  request.setWord(16, index + 1 < all.size() ? index + 1 : kNoIndex);
  request.setWord(20, static_cast<uint32_t>(std::ranges::count(all, true, &Forwarder::active)));
  // An index past the end still succeeds, with the next index and active count set but the record
  // untouched.
  if (index >= all.size()) return kDone;

  const Forwarder& forwarder = all[index];
  const Memory record = request.buffers[0];
  record.setLe32(4, forwarder.keepAlivePeriod);
  record.setLe32(8, forwarder.priority);
  record.setBytes(12, forwarder.mac);
  record.setU8(18, forwarder.active ? 1 : 2);
  record.setWwn(20, forwarder.fabricName);
  record.setBytes(28, forwarder.fcMap);
  record.setU8(31, forwarder.usable ? 1 : 0);
  // One bit per VLAN: VLAN 100 sets bit 4 of byte 36 + 12 = 48. The 4096 bits end at 548, where
  // the switch name starts.
  record.setU8(36 + forwarder.vlan / 8, static_cast<uint8_t>(1 << forwarder.vlan % 8));
  record.setWwn(548, forwarder.switchName);
  return kDone;
}

Status readLogicalSpeed(Port& port, const Request& request) {
  if (!port.isSli4()) return kNotServed;
  request.setWord(16, port.part<FcoeLink>().logicalSpeed);
  return kDone;
}

const Serves kCallbacks{{162, readForwarder}, {169, readLogicalSpeed}};

}  // namespace
}  // namespace sim

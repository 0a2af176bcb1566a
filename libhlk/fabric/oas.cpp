#include <hlk/npiv.h>
#include <hlk/oas.h>

#include <array>
#include <cerrno>
#include <cinttypes>
#include <optional>

#include "base/list_buffer.h"
#include "base/status_map.h"
#include "base/text.h"
#include "fabric/lists.h"
#include "transport/driver_call.h"

namespace hlk {
namespace {

constexpr size_t kBufferSize = 6656;
constexpr int32_t kVersionWithPriorities = 1;

struct DriverLun {
  HLK_OAS_LUN_ENTRY unpacked() const {
    constexpr uint8_t kEnabled = 0x01;
    constexpr uint8_t kStatus = 0x02;
    return {.flatLun = {lun[6], lun[7], lun[4], lun[5], lun[2], lun[3], lun[0], lun[1]},
            .lun = ByteReader(lun).be64(),
            .status = (flags & kStatus) != 0,
            .enabled = (flags & kEnabled) != 0,
            .priority = priority,
            .firstWwpn = firstWwpn,
            .secondWwpn = secondWwpn};
  }

  HBA_WWN firstWwpn;
  HBA_WWN secondWwpn;
  uint8_t lun[8];
  uint8_t flags;
  uint8_t priority;
};
static_assert(sizeof(DriverLun) == 26);

struct Rule {
  HBA_WWN initiator;
  HBA_WWN target;
  uint64_t lun;
  uint8_t state;
  std::optional<uint8_t> priority;
};

/// The OAS callbacks want their own number in the header.
DriverCall oasCall(uint32_t board, Callback callback, Site site = Site()) {
  DriverCall call(board, callback, site);
  call.header.subcommand = static_cast<uint32_t>(callback);
  return call;
}

/// None from a driver without OAS. One that does not know the request has the first version.
std::optional<int32_t> driverVersion(uint32_t board, Site site) {
  DriverCall call = oasCall(board, TMFC_MGMT_OAS_VER, site);
  if (call.invoke()) return static_cast<int32_t>(call.header.value);
  return call.platformResult() != 0 ? std::optional(0) : std::nullopt;
}

void spell(const Rule& rule, MutableBytes buffer) {
  std::array<char, 4> priority{};
  if (rule.priority) formatInto(priority, "%02x", *rule.priority);
  std::array<char, 64> text{};
  formatInto(text, "%02x%016" PRIx64 "%016" PRIx64 "%016" PRIx64 "%s", rule.priority ? kVersionWithPriorities : 0,
             ByteReader(rule.initiator.wwn).be64(), ByteReader(rule.target.wwn).be64(), rule.lun, priority.data());
  copyBytes(buffer, bytesOf(text));
}

uint32_t sendRule(uint32_t board, const Rule& rule, Site site) {
  constexpr uint32_t kEnable = 1;
  constexpr uint32_t kDisable = 2;
  constexpr StatusMap kResults{{{kDriverNothingChanged, HLK_OK},
                                {kDriverRuleTableFull, HLK_OAS_RULE_REFUSED},
                                {kDriverRuleConflict, HLK_OAS_RULE_REFUSED},
                                {kDriverNoResources, HLK_OAS_NO_MEMORY},
                                {kDriverNotSupported, HLK_OAS_NOT_SUPPORTED},
                                {kDriverNotEnabled, HLK_OAS_NOT_ENABLED}},
                               /*otherwise=*/HLK_ERROR};
  Buffer text(kBufferSize);
  if (!text) return HLK_OAS_NO_MEMORY;

  spell(rule, text);
  DriverCall call = oasCall(board, TMFC_MGMT_OAS_SET, site);
  call.header.extra = rule.state == HLK_OAS_ENABLE ? kEnable : kDisable;
  return call.invoke(text) ? HLK_OK : kResults(call.driverStatus());
}

/// The driver takes a rule for any pair of names, so a mistyped target would otherwise go unnoticed.
uint32_t confirmTarget(uint32_t board, const Rule& rule) {
  constexpr uint32_t kNodesRead = 64;
  ListBuffer<HLK_NODE_INFO_LIST, HLK_NODE_INFO_ENTRY> nodes(kNodesRead);
  if (!nodes) return HLK_OAS_NO_MEMORY;
  nodes->count = kNodesRead;
  if (HLK_GetAllNodeInfoByWWN(board, &rule.initiator, nodes.get()) != HLK_OK) return HLK_OAS_NODES_UNREADABLE;

  const bool seen = std::any_of(nodes->entries, nodes->entries + nodes->count, [&](const HLK_NODE_INFO_ENTRY& node) {
    return std::ranges::equal(node.fcpId.PortWWN.wwn, rule.target.wwn);
  });
  return seen ? HLK_OK : HLK_OAS_TARGET_NOT_SEEN;
}

uint32_t apply(uint32_t board, const Rule& rule, Site site = Site()) {
  const auto version = driverVersion(board, site);
  if (!version) return HLK_OAS_NOT_SUPPORTED;
  if (rule.state > HLK_OAS_ENABLE || rule.priority.value_or(0) > HLK_OAS_MAX_PRIORITY) return HLK_ERROR;
  if (rule.priority && *version < kVersionWithPriorities) return HLK_OAS_OLD_DRIVER;
  if (const uint32_t status = sendRule(board, rule, site); status != HLK_OK) return status;
  return confirmTarget(board, rule);
}

}  // namespace
}  // namespace hlk

using namespace hlk;

uint32_t HLK_GetOASLunList(uint32_t board, const HBA_WWN* initiator, const HBA_WWN* target, uint32_t /*kind*/,
                           HLK_OAS_LUN_LIST* list) {
  constexpr StatusMap kResults{{{kDriverNoSuchTarget, HLK_OAS_TARGET_NOT_FOUND},
                                {kDriverNoSuchInitiator, HLK_OAS_INITIATOR_NOT_FOUND},
                                {kDriverNotSupported, HLK_OAS_NOT_SUPPORTED},
                                {kDriverNotEnabled, HLK_OAS_NOT_ENABLED}},
                               /*otherwise=*/HLK_ERROR};
  if (list == nullptr) return HLK_MORE_DATA;
  Buffer reply(kBufferSize);
  if (!reply) return HLK_NO_MEMORY;

  DriverCall call = oasCall(board, TMFC_MGMT_OAS_GET_LIST);
  if (!call.invoke(bytesOf(*initiator), bytesOf(*target), reply)) {
    return call.platformResult() == E2BIG ? HLK_MORE_DATA : kResults(call.driverStatus());
  }
  return deliverList<DriverLun>(reply, call.header.replyLength, list->count, list->entries,
                                std::mem_fn(&DriverLun::unpacked));
}

uint32_t HLK_SetOASLun(uint32_t board, const HBA_WWN* initiator, const HBA_WWN* target, uint64_t lun, uint32_t /*kind*/,
                       uint8_t state) {
  return apply(board, {*initiator, *target, lun, state, std::nullopt});
}

uint32_t HLK_SetOASLunV2(uint32_t board, const HBA_WWN* initiator, const HBA_WWN* target, uint32_t /*kind*/,
                         const HLK_OAS_RULE* rule) {
  return apply(board, {*initiator, *target, rule->lun, rule->state, rule->priority});
}

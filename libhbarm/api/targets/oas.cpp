#include "api/targets/oas.h"

#include <hlk/driver_info.h>
#include <hlk/oas.h>

#include "base/list_buffer.h"
#include "base/status_map.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

constexpr uint8_t kRuleVersion = 1;
constexpr uint32_t kListTooLong = 3;  // The driver interface's answer on other platforms.

constexpr StatusMap kListResults{{{HLK_OK, RM_STATUS_OK},
                                  {kListTooLong, RM_STATUS_ERROR_MORE_DATA},
                                  {HLK_MORE_DATA, RM_STATUS_ERROR_MORE_DATA},
                                  {HLK_OAS_TARGET_NOT_FOUND, RM_STATUS_ERROR_TARGET_NOT_FOUND},
                                  {HLK_OAS_INITIATOR_NOT_FOUND, RM_STATUS_ERROR_INITIATOR_NOT_FOUND},
                                  {HLK_OAS_NOT_ENABLED, RM_STATUS_ERROR_FEATURE_NOT_ENABLED}},
                                 /*otherwise=*/RM_STATUS_ERROR};

constexpr StatusMap kStateResults{{{HLK_OK, RM_STATUS_OK},
                                   {HLK_OAS_TARGET_NOT_FOUND, RM_STATUS_ERROR_TARGET_NOT_FOUND},
                                   {HLK_OAS_INITIATOR_NOT_FOUND, RM_STATUS_ERROR_INITIATOR_NOT_FOUND},
                                   {HLK_OAS_NOT_ENABLED, RM_STATUS_ERROR_FEATURE_NOT_ENABLED}},
                                  /*otherwise=*/RM_STATUS_ERROR};

/// The second setter also tells when an accepted rule names ports that the driver does not see.
RM_STATUS infoResult(uint32_t result) {
  constexpr StatusMap kUnseenPorts{{HLK_OAS_TARGET_NOT_SEEN, HLK_OAS_TARGET_NOT_FOUND},
                                   {HLK_OAS_NODES_UNREADABLE, HLK_OAS_INITIATOR_NOT_FOUND}};
  return kStateResults(kUnseenPorts(result));
}

/// An initiator and a target on a board with OAS.
struct Pair {
  uint32_t board = RM_NO_BOARD;
  HBA_NAME initiator;
  HBA_NAME target;
};

RM_STATUS findBoard(const HBA_NAME& wwpn, Pair& pair) {
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_ILLEGAL_WWN;
  HLK_DRV_INFO driver{.version = HLK_DRV_INFO_VERSION};
  if (HLK_GetDrvInfo(*board, &driver) != HLK_OK) return RM_STATUS_ERROR;
  pair.board = *board;
  return (driver.featureList & HLK_FEATURE_OAS) != 0 ? RM_STATUS_OK : RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
}

class DriverLuns {
 public:
  /// `count` holds the capacity and receives the driver's count.
  RM_STATUS read(const Pair& pair, uint32_t kind, uint32_t& count) {
    list_ = ListBuffer<HLK_OAS_LUN_LIST, HLK_OAS_LUN_ENTRY>(count);
    if (!list_) return RM_STATUS_ERROR_MALLOC;
    list_->count = count;
    const uint32_t result = HLK_GetOASLunList(pair.board, &pair.initiator, &pair.target, kind, list_.get());
    if (result == HLK_OK || result == HLK_MORE_DATA) count = list_->count;
    if (result == HLK_OK) entries_ = {list_->entries, count};
    return kListResults(result);
  }

  RM_STATUS readAll(const Pair& pair) {
    uint32_t count = 1;
    const RM_STATUS status = read(pair, RM_OAS_CURRENT, count);
    return status == RM_STATUS_ERROR_MORE_DATA ? read(pair, RM_OAS_CURRENT, count) : status;
  }

  /// Empty until a read has succeeded.
  std::span<const HLK_OAS_LUN_ENTRY> entries() const { return entries_; }

  /// A driver that lists nothing takes a rule for any LUN.
  bool allowChangeOf(uint32_t lun) const {
    const auto isThatLun = [lun](const HLK_OAS_LUN_ENTRY& entry) { return entry.flatLun[1] == lun; };
    return entries_.empty() || std::ranges::any_of(entries_, isThatLun);
  }

 private:
  ListBuffer<HLK_OAS_LUN_LIST, HLK_OAS_LUN_ENTRY> list_;
  std::span<const HLK_OAS_LUN_ENTRY> entries_;
};

template <class List>
RM_STATUS listLuns(const HBA_NAME& wwpn, Pair pair, uint32_t kind, List& list) {
  if (const RM_STATUS status = findBoard(wwpn, pair); status != RM_STATUS_OK) return status;
  if (kind == RM_OAS_STORED) return RM_STATUS_ERROR_NOT_SUPPORTED;

  DriverLuns luns;
  const RM_STATUS status = luns.read(pair, kind, list.count);
  auto* to = list.entries;
  for (const HLK_OAS_LUN_ENTRY& from : luns.entries()) {
    copyBytes(to->scsiLun, from.flatLun);
    to->lun = from.lun;
    to->status = from.status;
    to->enabled = from.enabled;
    if constexpr (std::is_same_v<List, RM_OAS_LUN_LIST_V2>) to->priority = from.priority;
    ++to;
  }
  return status;
}

/// `disable` turns one LUN off and gives an RM status. A failure does not end the pass, and a pass that finds nothing
/// to turn off is itself a failure.
template <class Disable>
RM_STATUS disableEveryLun(const Pair& pair, uint32_t state, uint32_t selector, Disable disable) {
  if (state != HLK_OAS_DISABLE) return RM_STATUS_ERROR_ARG;
  DriverLuns luns;
  luns.readAll(pair);
  if (selector != RM_OAS_CURRENT && selector != RM_OAS_BOTH) return RM_STATUS_ERROR;

  RM_STATUS last = RM_STATUS_ERROR;
  bool anyFailed = false;
  for (const HLK_OAS_LUN_ENTRY& entry : luns.entries()) {
    if (entry.enabled == 0) continue;
    last = disable(entry.lun);
    anyFailed |= last != RM_STATUS_OK;
  }
  return last == RM_STATUS_OK && anyFailed ? RM_STATUS_ERROR : last;
}

}  // namespace

RM_STATUS CVN_GetOASLunList(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint32_t kind, RM_OAS_LUN_LIST& list) {
  return listLuns(wwpn, {.initiator = initiator, .target = target}, kind, list);
}

RM_STATUS CVN_GetOASLunListV2(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint32_t kind,
                              RM_OAS_LUN_LIST_V2& list) {
  return listLuns(wwpn, {.initiator = initiator, .target = target}, kind, list);
}

RM_STATUS CVN_SetOASLunState(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint32_t lun, uint32_t state,
                             uint32_t selector) {
  Pair pair{.initiator = initiator, .target = target};
  if (const RM_STATUS status = findBoard(wwpn, pair); status != RM_STATUS_OK) return status;
  const auto send = [&](uint64_t number, uint32_t kind, uint32_t newState) {
    return kStateResults(HLK_SetOASLun(pair.board, &initiator, &target, number, kind, static_cast<uint8_t>(newState)));
  };
  if (lun == RM_OAS_EVERY_LUN) {
    return disableEveryLun(pair, state, selector, [&](uint64_t each) { return send(each, RM_OAS_CURRENT, state); });
  }

  if (selector == RM_OAS_STORED) return RM_STATUS_ERROR_NOT_SUPPORTED;
  DriverLuns luns;
  if (const RM_STATUS status = luns.readAll(pair); status != RM_STATUS_OK) return status;
  if (!luns.allowChangeOf(lun)) return RM_STATUS_ERROR;
  if (selector > RM_OAS_BOTH) return RM_STATUS_OK;

  const RM_STATUS current = send(lun, RM_OAS_CURRENT, state);
  if (selector == RM_OAS_CURRENT) return current;
  const RM_STATUS stored = send(lun, RM_OAS_STORED, state);
  if (stored != RM_STATUS_OK) send(lun, RM_OAS_STORED, state == HLK_OAS_ENABLE ? HLK_OAS_DISABLE : HLK_OAS_ENABLE);
  return stored;
}

RM_STATUS CVN_SetOASLunInfo(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint32_t selector,
                            const RM_OAS_LUN_INFO& info) {
  traceLine(LogBit::Entry, "CVN_SetOASLunInfo:");
  Pair pair{.initiator = initiator, .target = target};
  if (const RM_STATUS status = findBoard(wwpn, pair); status != RM_STATUS_OK) return status;
  const auto send = [&](uint64_t number, uint8_t priority) {
    const HLK_OAS_RULE rule{
        .version = kRuleVersion, .state = static_cast<uint8_t>(info.state), .priority = priority, .lun = number};
    return HLK_SetOASLunV2(pair.board, &initiator, &target, RM_OAS_CURRENT, &rule);
  };
  if (info.lun == RM_OAS_EVERY_LUN) {
    return disableEveryLun(pair, info.state, selector, [&](uint64_t each) { return infoResult(send(each, 0)); });
  }

  if (selector == RM_OAS_STORED) return RM_STATUS_ERROR_NOT_SUPPORTED;
  DriverLuns luns;
  if (const RM_STATUS status = luns.readAll(pair); status != RM_STATUS_OK) {
    traceLine(LogBit::Errors, "CVN_SetOASLunInfo: CVN_GetOASLunListV2 failed:error=%d", status);
    return status;
  }
  if (!luns.allowChangeOf(info.lun)) return RM_STATUS_ERROR;
  if (selector > RM_OAS_BOTH) return RM_STATUS_OK;

  const uint32_t result = send(info.lun, info.priority);
  if (selector == RM_OAS_BOTH) {
    traceLine(LogBit::Errors, "CVN_SetOASLunInfo: HLK_SetOASLunV2 Option 2 - driver call:status=%d", result);
  }
  return infoResult(result);
}

}  // namespace hbarm

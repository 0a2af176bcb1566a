#include <hbarm/priorities.h>
#include <hlk/status.h>
#include <hlk/vmid.h>

#include <memory>

#include "api/fabric/fabric_queries.h"
#include "base/bytes.h"
#include "base/status_map.h"
#include "base/text.h"
#include "config/parameters/driver_rows.h"
#include "config/parameters/driver_type.h"
#include "config/parameters/parameter_lists.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/tracing/interval_timer.h"

namespace hbarm {
namespace {

constexpr std::string_view QFPAPriorityGroupIds = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

constexpr uint32_t kDriverNoSuchBoard = 3;
constexpr uint32_t kDriverWrongVersion = 4;
constexpr uint32_t kDriverVmidFailed = 8;
constexpr uint32_t kDriverTaggingDisabled = 10;
constexpr uint32_t kDriverRefusedUpdate = 11;

constexpr StatusMap kFailures{{{HLK_NOT_SUPPORTED, RM_STATUS_ERROR_NOT_SUPPORTED},
                               {kDriverNoSuchBoard, RM_STATUS_ERROR_INVALID_HANDLE},
                               {kDriverWrongVersion, RM_STATUS_ERROR_BAD_VERSION_TYPE},
                               {kDriverVmidFailed, RM_STATUS_ERROR_VMID_DRIVER_8},
                               {HLK_VMID_NOT_SUPPORTED, RM_STATUS_ERROR_VMID_DRIVER_9},
                               {kDriverTaggingDisabled, RM_STATUS_ERROR_VMID_TAGGING_DISABLED}},
                              /*otherwise=*/RM_STATUS_ERROR};

RM_STATUS failureOf(uint32_t status, const char* call, uint8_t driverVersion, uint8_t callerVersion) {
  if (status == kDriverWrongVersion) {
    traceLine(LogBit::Errors, "%s version mismatch: HLK version: %d VaDIZ version %d", call, driverVersion,
              callerVersion);
  }
  return kFailures(status);
}

/// The entries behind the head of a caller's list.
template <class Entry, class List>
std::span<Entry> entriesOf(List* list, size_t count) {
  static_assert(alignof(Entry) == 1);
  return {static_cast<Entry*>(static_cast<void*>(list + 1)), count};
}

/// The checks that the QFPA and VMID calls begin with.
RM_STATUS admit(HBA_NAME wwpn, uint32_t& board, const char* operation = __builtin_FUNCTION()) {
  traceLine(LogBit::Entry, "%s:", operation);
  board = CvnGetBoardNumber(wwpn);
  if (board == RM_NO_BOARD) return RM_STATUS_ERROR_INVALID_HANDLE;
  if (lacksFeature(wwpn, Feature::Sli4Fc)) return RM_STATUS_ERROR_UNSUPPORTED_BY_HARDWARE;
  uint32_t* tagging = nullptr;
  if (const RM_STATUS status = getDriverParamVal(wwpn, "vmid-priority-tagging", &tagging)) return status;
  return *tagging != 0 ? RM_STATUS_OK : RM_STATUS_ERROR_VMID_TAGGING_DISABLED;
}

/// The driver counts priorities in pairs; the kind of range says which of each pair are meant.
std::pair<uint8_t, uint8_t> boundsOf(const HLK_QFPA_ENTRY& entry) {
  constexpr uint8_t kOdd = 2;
  constexpr uint8_t kEvenAndOdd = 3;
  const uint8_t kind = entry.flags & 0x3;
  return {entry.start * 2 + (kind == kOdd), entry.end * 2 + (kind == kOdd || kind == kEvenAndOdd)};
}

/// Returns the ranges that were written.
std::span<RM_QFPA_RANGE> joinRanges(std::span<const HLK_QFPA_ENTRY> entries, std::span<RM_QFPA_RANGE> ranges) {
  size_t count = 0;
  for (const HLK_QFPA_ENTRY& entry : entries) {
    const auto [lowest, highest] = boundsOf(entry);
    RM_QFPA_RANGE* range = count > 0 ? &ranges[count - 1] : nullptr;
    if (range == nullptr || range->priorityClass != entry.priority || range->highest + 1 != lowest) {
      range = &ranges[count++];
      range->lowest = lowest;
      range->priorityClass = entry.priority;
      range->flags = 0;
    }
    range->highest = highest;
    range->flags |= entry.flags;
  }
  return ranges.first(count);
}

void nameGroups(std::span<RM_QFPA_RANGE> ranges) {
  size_t used = 0;
  for (size_t index = 0; index < ranges.size(); ++index) {
    if (ranges[index].priorityClass == 0) {
      ranges[index].groupId = '0';
    } else if (used < QFPAPriorityGroupIds.size()) {
      ranges[index].groupId = QFPAPriorityGroupIds[used++];
    } else {
      traceLine(LogBit::Errors,
                "WARNING: CRM_GetQFPAPriorityList, There are more than 26 entries. Entry %d has no groupId",
                static_cast<int>(index));
    }
  }
}

struct QfpaRanges {
  RM_STATUS read(HBA_NAME wwpn) {
    constexpr uint8_t kUsualCount = 5;
    head.count = kUsualCount;
    const RM_STATUS status = CRM_GetQFPAPriorityList(wwpn, &head);
    return status == RM_STATUS_ERROR_MORE_DATA ? CRM_GetQFPAPriorityList(wwpn, &head) : status;
  }

  /// Null when the priority lies in none.
  const RM_QFPA_RANGE* around(uint8_t priority) const {
    for (const RM_QFPA_RANGE& range : std::span(ranges, head.count)) {
      if (range.lowest <= priority && priority <= range.highest) return &range;
    }
    return nullptr;
  }

  RM_QFPA_PRIORITY_LIST head{};
  RM_QFPA_RANGE ranges[UINT8_MAX]{};
};

void takeEntry(RM_VMID_ENTRY& entry, const HLK_VMID_ENTRY& from, const QfpaRanges& ranges) {
  std::ranges::copy(from.identifier, entry.identifier);
  copyBytes(mutableBytesOf(entry).subspan(offsetof(RM_VMID_ENTRY, identifierWords)), bytesOf(from.identifierWords));
  entry.entryWord = from.entryWord;
  entry.priority = from.priority;
  entry.priorityCompanion = from.priorityCompanion;
  if (const RM_QFPA_RANGE* range = ranges.around(from.priority)) entry.groupId = range->groupId;
}

HLK_VMID_ENTRY requestFor(const RM_VMID_ENTRY& entry) {
  HLK_VMID_ENTRY request{};
  std::ranges::copy(entry.identifier, request.identifier);
  request.operation = entry.operation;
  if (entry.operation == RM_VMID_ADD || entry.operation == RM_VMID_CHANGE) {
    request.priority = entry.priority;
    request.priorityCompanion = entry.priorityCompanion;
  }
  return request;
}

/// The driver always moves the whole table, however few entries count. Null without memory.
std::unique_ptr<HLK_VMID_MAPPING> makeDriverMapping(uint8_t count) {
  std::unique_ptr<HLK_VMID_MAPPING> mapping(new (std::nothrow) HLK_VMID_MAPPING());
  if (mapping) {
    mapping->version = HLK_VMID_VERSION;
    mapping->count = count;
  }
  return mapping;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_GetPriorityLevelList(HBA_NAME wwpn, RM_PRIORITY_LEVEL_LIST* list) {
  if (lacksFeature(wwpn, Feature::Sli4Fc)) return RM_STATUS_ERROR_UNSUPPORTED_BY_HARDWARE;
  if (const RM_STATUS status = checkDriverType(wwpn)) return status;
  uint32_t count = 0;
  if (const RM_STATUS status = GetDriverParams(wwpn, &count)) return status;
  const std::span rows(gDriverParamsBuf1, count);
  const auto row = std::ranges::find_if(rows, [](const auto& each) { return textOf(each.name) == "SwiftrowPriority"; });
  list->currentLevel = row != rows.end() ? row->current : 0;
  return GetFabricObject(wwpn, list);
}

RM_STATUS CRM_GetQFPAPriorityList(HBA_NAME wwpn, RM_QFPA_PRIORITY_LIST* list) {
  uint32_t board = 0;
  if (const RM_STATUS status = admit(wwpn, board)) return status;
  HLK_QFPA_PRIORITY_LIST reply{};
  reply.version = HLK_VMID_VERSION;
  reply.numberOfEntries = list->count;
  const uint32_t status =
      timed(board, "HLK_GetQFPAPriorityList", [&] { return HLK_GetQFPAPriorityList(board, &reply); });
  if (status != HLK_OK) {
    traceLine(LogBit::Errors, "CRM_GetQFPAPriorityList, HLK_GetQFPAPriorityList failed, status: %d board: %d", status,
              board);
    if (status != HLK_MORE_DATA) return failureOf(status, "HLK_GetQFPAPriorityMapping", reply.version, list->version);
    list->count = reply.numberOfEntries;
    return RM_STATUS_ERROR_MORE_DATA;
  }

  rm_fprintf(LogFp, "\npHlkQfpaPriorityList->numberOfEntries = %d\n", reply.numberOfEntries);
  const size_t count = std::min<size_t>({reply.numberOfEntries, list->count, HLK_MAX_QFPA_ENTRIES});
  const auto ranges = joinRanges({reply.entries, count}, entriesOf<RM_QFPA_RANGE>(list, count));
  nameGroups(ranges);
  list->count = static_cast<uint8_t>(ranges.size());
  list->version = RM_VMID_VERSION;
  return RM_STATUS_OK;
}

RM_STATUS CRM_GetVMIDMapping(HBA_NAME wwpn, RM_VMID_MAPPING* mapping) {
  uint32_t board = 0;
  if (const RM_STATUS status = admit(wwpn, board)) return status;
  const auto reply = makeDriverMapping(mapping->count);
  if (!reply) return RM_STATUS_ERROR_MALLOC;
  const uint32_t status = timed(board, "HLK_GetVMIDMapping", [&] { return HLK_GetVMidMapping(board, reply.get()); });
  if (status != HLK_OK) {
    traceLine(LogBit::Errors, "CRM_GetVMIDMapping, HLK_GetVMIDMapping failed, status: %d board: %d", status, board);
    if (status != HLK_MORE_DATA) return failureOf(status, "HLK_GetVMIDMapping", reply->version, mapping->version);
    mapping->count = reply->count;
    return RM_STATUS_ERROR_MORE_DATA;
  }

  QfpaRanges ranges;
  if (const RM_STATUS rangesStatus = ranges.read(wwpn)) return rangesStatus;
  mapping->count = std::min(mapping->count, reply->count);
  const HLK_VMID_ENTRY* from = reply->entries;
  for (RM_VMID_ENTRY& entry : entriesOf<RM_VMID_ENTRY>(mapping, mapping->count)) takeEntry(entry, *from++, ranges);
  return RM_STATUS_OK;
}

RM_STATUS CRM_UpdateVMIDMapping(HBA_NAME wwpn, RM_VMID_MAPPING* mapping) {
  uint32_t board = 0;
  if (const RM_STATUS status = admit(wwpn, board)) return status;
  mapping->version = RM_VMID_VERSION;
  const auto entries = entriesOf<RM_VMID_ENTRY>(mapping, mapping->count);
  for (uint32_t index = 0; index < entries.size(); ++index) {
    const auto request = makeDriverMapping(1);
    if (!request) return RM_STATUS_ERROR_MALLOC;
    request->entries[0] = requestFor(entries[index]);
    const uint32_t status =
        timed(board, "HLK_UpdateVMIDMapping", [&] { return HLK_UpdateVMidMapping(board, request.get()); });
    if (status == HLK_OK) continue;
    traceLine(LogBit::Errors, "CRM_UpdateVMIDMapping, HLK_UpdateVMIDMapping failed, status: %d board: %d, entry: %d",
              status, board, index);
    if (status == kDriverRefusedUpdate) return RM_STATUS_ERROR_VMID_DRIVER_11;
    return failureOf(status, "HLK_UpdateVMIDMapping", request->version, mapping->version);
  }
  return RM_STATUS_OK;
}

#include "cna/fcoe/settings.h"

#include <hbarm/converged.h>
#include <hlk/fcoe.h>

#include "base/list_buffer.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/tracing/interval_timer.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

constexpr uint8_t kRecordVersion = 1;
constexpr HBA_WWN kAbsentName{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

// The records are listed under the errors bit.
constexpr LogBit kListing = LogBit::Errors;

void listBytes(const char* label, Bytes bytes, std::string_view separator = "") {
  if (logging(kListing)) traceLine(kListing, "%s%s", label, hexText(bytes, separator, HexCase::Upper).c_str());
}

void printHLKParams(const char* title, uint32_t status, const HLK_FCOE_PARAMS& params) {
  traceLine(kListing, "***%s***\nStatus=%d\nversion=%d", title, status, params.version);
  listBytes("FCMap=", params.fcMap);
  traceLine(kListing, "VLanValid=%d\nVLanId=%d\n****", params.vlanValid, params.vlanId);
}

void printHLKConnectListParams(const char* title, uint32_t status, const HLK_FCF_CONNECT_LIST& list) {
  const HLK_FCF_CONNECT_ENTRY& entry = list.entries[0];
  traceLine(kListing, "\n***%s***\nStatus=%d\nversion=%d", title, status, list.version);
  traceLine(kListing, "numberOfEntries=%d\nmaxNumOfEntries=%d", list.count, list.maxEntries);
  traceLine(kListing, "*Entry:0*\nflags=%d\nvlan_id=%d", entry.flags, entry.vlanId);
  listBytes("fabric_name=", entry.fabricName.wwn);
  listBytes("switch_name=", entry.switchName.wwn);
}

void printFCFList(const char* title, uint32_t status, const HLK_FCF_LIST& list, uint16_t capacity) {
  if (!logging(kListing)) return;
  traceLine(kListing, "\n***%s***\nStatus=%d\nNo Of Entries = %d\nVersion = %d", title, status, list.count,
            list.version);
  for (int index = 0; index < std::min(list.count, capacity); ++index) {
    const HLK_FCF_ENTRY& fcf = list.entries[index];
    traceLine(kListing, "#Entry No %d", index);
    listBytes("fabric_name=", fcf.fabricName.wwn, ":");
    listBytes("switch_name=", fcf.switchName.wwn);
    listBytes("FCMap = ", fcf.fcMap);
    traceLine(kListing, "LKA_Period = %u", fcf.keepAlivePeriod);
    listBytes("Mac = ", fcf.mac);
    traceLine(kListing, "Priority = %u\nState = %d", fcf.priority, fcf.state);
  }
  traceLine(kListing, "ActiveFCFs=%d", list.activeCount);
}

/// A driver call and the titles under which its record is listed.
struct Exchange {
  const char* call;
  const char* before;
  const char* after;
};

constexpr Exchange kGetParams{"HLK_FCoEGetParams", "Before HLK GetFIPParam", "After HLK GetFIPParam"};
constexpr Exchange kSetParams{"HLK_FCoESetParams", "Before HLK SetFIPParam", "After HLK SetFIPParam"};
constexpr Exchange kGetConnectList{"HLK_FCoEGetFCFConnectList", "Before HLK GetFCFConnectList",
                                   "After HLK GetFCFConnectList"};
constexpr Exchange kSetConnectList{"HLK_FCoESetFCFConnectList", "Before HLK SetFCFConnectList",
                                   "After HLK SetFCFConnectList"};
constexpr Exchange kGetFcfs{"HLK_FCoEGetFCFList", "Before GetHLK FCF List", "After Get HLK FCF List"};

template <class Call, class DriverRecord, class Print>
uint32_t run(const Exchange& exchange, Call call, uint32_t board, DriverRecord& record, Print print) {
  print(exchange.before, RM_STATUS_OK, record);
  const uint32_t status = timed(board, exchange.call, [&] { return call(board, &record); });
  print(exchange.after, status, record);
  return status;
}

template <class Operation>
RM_STATUS onFcoePort(HBA_NAME wwpn, const void* record, Operation operation) try {
  if (record == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_ILLEGAL_WWN;
  return lacksFeature(wwpn, Feature::Fcoe) ? RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER : operation(*board);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

HBA_WWN orAbsent(const HBA_WWN& name) { return isZero(name) ? kAbsentName : name; }

/// A name that is not well formed leaves its flag to the caller.
void flagName(const HBA_WWN& name, uint32_t flag, uint32_t& flags) {
  if (ValidateWwn(&name) != RM_STATUS_OK) return;
  flags = name != kAbsentName ? flags | flag : flags & ~flag;
}

bool isLinkDown(HBA_NAME wwpn) {
  CvnRefreshCNAAttrs(wwpn, RM_CNA_REFRESH_LINK);
  uint32_t state = 0;
  return CvnGetCNAAttrInt32(wwpn, RM_ATTR_PORT_STATE, &state) == RM_STATUS_OK &&
         (state == RM_CNA_LINK_DOWN || state == RM_CNA_LINK_PORT_DISABLED);
}

void convertFcf(const HLK_FCF_ENTRY& from, RM_FCOE_FCF& to) {
  to.fabric_name = from.fabricName;
  to.switch_name = from.switchName;
  copyBytes(to.Mac, from.mac);
  to.State = from.state;
  copyBytes(to.data, from.vlanMap);
  copyBytes(to.FCMap, from.fcMap);
  to.LKA_Period = from.keepAlivePeriod;
  to.Priority = static_cast<uint16_t>(from.priority);
}

RM_STATUS readFcfs(uint32_t board, RM_FCOE_FCF_LIST& list) {
  const auto capacity = static_cast<uint16_t>(std::min<uint32_t>(list.count, UINT16_MAX));
  ListBuffer<HLK_FCF_LIST, HLK_FCF_ENTRY> room(capacity);
  if (!room) return RM_STATUS_ERROR_MALLOC;
  HLK_FCF_LIST& found = *room.get();
  found.version = kRecordVersion;
  found.count = capacity;

  const auto print = [capacity](const auto&... listing) { printFCFList(listing..., capacity); };
  const uint32_t status = run(kGetFcfs, HLK_FCoEGetFCFList, board, found, print);
  list.count = found.count;
  if (status != HLK_OK) return RM_STATUS_ERROR_LIBHLK;
  for (size_t i = 0; i < found.count; ++i) convertFcf(found.entries[i], list.entries[i]);
  list.ActiveFCFs = found.activeCount;
  return RM_STATUS_OK;
}

}  // namespace

RM_STATUS CVN_CNA_FCOE_GetFIPParams(HBA_NAME wwpn, RM_FCOE_FIP_PARAMS* params) {
  return onFcoePort(wwpn, params, [&](uint32_t board) {
    HLK_FCOE_PARAMS stored{.version = kRecordVersion};
    const uint32_t status = run(kGetParams, HLK_FCoEGetParams, board, stored, printHLKParams);
    if (status != HLK_OK) return status;
    params->version = stored.version;
    copyBytes(params->FCMap, stored.fcMap);
    params->VLanValid = stored.vlanValid;
    params->VLanId = stored.vlanId;
    return RM_STATUS_OK;
  });
}

RM_STATUS CVN_CNA_FCOE_SetFIPParams(HBA_NAME wwpn, const RM_FCOE_FIP_PARAMS* params) {
  return onFcoePort(wwpn, params, [&](uint32_t board) {
    HLK_FCOE_PARAMS wanted{.version = kRecordVersion, .vlanValid = params->VLanValid, .vlanId = params->VLanId};
    copyBytes(wanted.fcMap, params->FCMap);
    return run(kSetParams, HLK_FCoESetParams, board, wanted, printHLKParams);
  });
}

RM_STATUS CVN_CNA_FCOE_GetFCFConnectList(HBA_NAME wwpn, RM_FCOE_FCF_CONNECT_LIST* list) {
  return onFcoePort(wwpn, list, [&](uint32_t board) {
    HLK_FCF_CONNECT_LIST stored{.version = kRecordVersion, .count = 1};
    const uint32_t status = run(kGetConnectList, HLK_FCoEGetFCFConnectList, board, stored, printHLKConnectListParams);
    if (status != HLK_OK) return status;

    const HLK_FCF_CONNECT_ENTRY entry = stored.count != 0 ? stored.entries[0] : HLK_FCF_CONNECT_ENTRY{};
    list->version = stored.version;
    list->numberOfEntries = stored.count;
    list->maxNumOfEntries = stored.maxEntries;
    list->flags = entry.flags;
    list->vlan_id = entry.vlanId;
    list->fabric_name = orAbsent(entry.fabricName);
    list->switch_name = orAbsent(entry.switchName);
    return RM_STATUS_OK;
  });
}

RM_STATUS CVN_CNA_FCOE_SetFCFConnectList(HBA_NAME wwpn, RM_FCOE_FCF_CONNECT_LIST* list) {
  return onFcoePort(wwpn, list, [&](uint32_t board) {
    flagName(list->switch_name, RM_FCF_SWITCH_NAME_VALID, list->flags);
    flagName(list->fabric_name, RM_FCF_FABRIC_NAME_VALID, list->flags);
    list->flags |= RM_FCF_ALWAYS_SET;
    // The record holds one entry; the driver interface would take further ones from whatever lies behind it.
    if (list->numberOfEntries > 1) return RM_STATUS_ERROR_MORE_DATA;

    HLK_FCF_CONNECT_LIST wanted{
        .version = list->version,
        .count = list->numberOfEntries,
        .maxEntries = list->maxNumOfEntries,
        .entries = {{static_cast<uint16_t>(list->flags), list->vlan_id, list->fabric_name, list->switch_name}}};
    return run(kSetConnectList, HLK_FCoESetFCFConnectList, board, wanted, printHLKConnectListParams);
  });
}

RM_STATUS CVN_CNA_FCOE_GetFcfList(HBA_NAME wwpn, RM_FCOE_FCF_LIST* list) try {
  if (list == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_ILLEGAL_WWN;
  if (isLinkDown(wwpn)) return RM_STATUS_ERROR_LINK_DOWN;
  return lacksFeature(wwpn, Feature::Fcoe) ? RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER : readFcfs(*board, *list);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

}  // namespace hbarm

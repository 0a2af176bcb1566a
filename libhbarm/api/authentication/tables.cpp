#include "api/authentication/tables.h"

#include <vector>

#include "base/text.h"
#include "config/parameters/parameter_lists.h"
#include "runtime/status/dhchap_status.h"

namespace hbarm::authentication {
namespace {

RM_STATUS scanFailure(const char* step, RM_STATUS status, uint32_t board) {
  trace(LogBit::Errors, "[LRM_DeleteAuthConfigObject] ERROR: %s status %d, board %d", step, status, board);
  return status;
}

RM_STATUS readSerial(uint32_t board, SerialNumber& serial) {
  const RM_STATUS status = GetSerialNumUsingBoardNum(board, serial.data());
  return status == RM_STATUS_OK ? status : scanFailure("GetSerialNumUsingBoardNum", status, board);
}

RM_STATUS requireAuthenticationOff(uint32_t board) {
  HBA_NAME wwpn{};
  if (const RM_STATUS status = CvnGetWwpn(board, &wwpn); status != RM_STATUS_OK) {
    return scanFailure("CvnGetWwpn", status, board);
  }
  uint32_t* enabled = nullptr;
  const RM_STATUS status = getDriverParamVal(wwpn, "enable-auth", &enabled);
  if (status != RM_STATUS_OK) return scanFailure("getDriverParamVal", status, board);
  if (*enabled == 0) return RM_STATUS_OK;
  trace(LogBit::Commands, "[LRM_DeleteAuthConfigObject]: getDriverParamVal status %d, board %d, enableAuth=%d", status,
        board, *enabled);
  return RM_STATUS_AUTH_STATUS_NOT_ALLOWED;
}

}  // namespace

RM_STATUS statusOf(uint32_t result) {
  mapDhchapStatus(&result);
  return result;
}

RM_STATUS configStatusOf(uint32_t result) {
  const RM_STATUS status = statusOf(result);
  return status == RM_STATUS_AUTH_STATUS_DRIVER_800D ? RM_STATUS_AUTH_STATUS_CONFIG_REFUSED : status;
}

void copyNames(const HLK_AUTH_ENTRY& from, HLK_AUTH_ENTRY& to) {
  to.localWwpn = from.localWwpn;
  to.remoteWwpn = from.remoteWwpn;
}

void copySettings(const HLK_AUTH_ENTRY& from, HLK_AUTH_ENTRY& to) {
  HLK_AUTH_ENTRY merged = from;
  merged.flags = (to.flags & ~HLK_AUTH_BIDIRECTIONAL) | (from.flags & HLK_AUTH_BIDIRECTIONAL);
  merged.status = to.status;
  merged.reserved = to.reserved;
  to = merged;
}

RM_STATUS fillRequest(const RM_AUTH_CONFIG_LIST* list, decltype(copyNames) copy, HLK_AUTH_CONFIG& request) {
  if (list == nullptr) return RM_STATUS_ERROR;
  if (list->count > HLK_MAX_AUTH_ENTRIES) return RM_STATUS_AUTH_STATUS_TOO_MANY_ENTRIES;
  request = {.version = HLK_AUTH_CONFIG_VERSION, .count = list->count};
  for (uint32_t i = 0; i < list->count; ++i) copy(list->entries[i], request.entries[i]);
  return RM_STATUS_OK;
}

void finishChange(const AuthCall& call, uint32_t result, const HLK_AUTH_CONFIG& reply, RM_AUTH_CONFIG_LIST* list) {
  bool changed = result == HLK_OK;
  if (result == HLK_AUTH_SOME_ENTRIES_FAILED && list != nullptr) {
    for (uint32_t i = 0; i < std::min(reply.count, list->count); ++i) {
      if (reply.entries[i].status == HLK_OK) {
        changed = true;
      } else {
        list->entries[i].status = statusOf(reply.entries[i].status);
      }
    }
  }
  if (changed && call.stores()) call.store("Back from HLK_PerstistAuthConfig");
}

HBA_NAME selectionOf(const RM_AUTH_CONFIG_LIST& list, HLK_AUTH_CONFIG& request) {
  if (list.entityKind == RM_AUTH_BY_REMOTE_PORT) return list.entries[0].localWwpn;
  if (list.entityKind != RM_AUTH_BY_PAIR) return {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  copyNames(list.entries[0], request.entries[0]);
  return {};
}

RM_STATUS requireAuthenticationOffOnAdapter(uint32_t board) {
  SerialNumber own{};
  if (const RM_STATUS status = readSerial(board, own); status != RM_STATUS_OK) return status;
  std::vector<uint32_t> boards;
  if (const RM_STATUS status = listBoards(boards); status != RM_STATUS_OK) {
    return scanFailure("GetAllLocalHBAInstances", status, board);
  }
  for (const uint32_t other : boards) {
    SerialNumber serial{};
    RM_STATUS status = readSerial(other, serial);
    if (status == RM_STATUS_OK && textOf(serial) == textOf(own)) status = requireAuthenticationOff(other);
    if (status != RM_STATUS_OK) return status;
  }
  return RM_STATUS_OK;
}

}  // namespace hbarm::authentication

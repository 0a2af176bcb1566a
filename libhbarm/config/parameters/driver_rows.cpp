#include "config/parameters/driver_rows.h"

#include <hlk/status.h>

#include "base/bytes.h"
#include "base/text.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/hba_handle.h"

namespace hbarm {

constinit thread_local RM_DRIVER_PARAM gDriverParamsBuf1[kMostDriverParams]{};

namespace {

RM_STATUS resolveBoard(uint32_t& board, const HBA_NAME& wwpn) {
  if (board != RM_NO_BOARD) return RM_STATUS_OK;
  if (!HbaHandle(wwpn)) return RM_STATUS_ERROR_ILLEGAL_WWN;
  board = CvnGetBoardNumber(wwpn);
  return board != RM_NO_BOARD ? RM_STATUS_OK : RM_STATUS_ERROR_INVALID_HANDLE;
}

uint16_t scopeOf(uint16_t changeState) {
  switch (changeState) {
    case kChangeAtLoad: return RM_PARAM_SCOPE_DRIVER_RELOAD;
    case kChangeAtOnce: return RM_PARAM_SCOPE_AT_ONCE;
    case kChangeAtReboot: return RM_PARAM_SCOPE_REBOOT;
    case kChangeAtLinkReset: return RM_PARAM_SCOPE_LINK_RESET;
    default: return RM_PARAM_SCOPE_UNKNOWN;
  }
}

template <class Row>
RM_DRIVER_PARAM copyOf(const Row& row, uint16_t scope) {
  RM_DRIVER_PARAM copy{{}, row.low, row.high, row.defaultValue, row.current, row.flags, scope, {}};
  copyText(copy.name, textOf(row.name));
  copyText(copy.description, textOf(row.description));
  return copy;
}

}  // namespace

RM_STATUS GetCfgParamUnix(uint32_t board, HBA_NAME wwpn, HLK_CFG_PARAM* rows, uint32_t* count) {
  if (const RM_STATUS status = resolveBoard(board, wwpn)) return status;
  *count = GetCfgParam(board, rows);
  return *count != 0 ? RM_STATUS_OK : RM_STATUS_ERROR_DP_IOCTL_GET;
}

RM_STATUS SetCfgParamUnix(uint32_t board, HBA_NAME wwpn, uint32_t index, uint32_t value) {
  if (const RM_STATUS status = resolveBoard(board, wwpn)) return status;
  return SetCfgParam(board, index, value) == HLK_OK ? RM_STATUS_OK : RM_STATUS_ERROR_DP_IOCTL_SET;
}

const HLK_CFG_PARAM* DriverList::find(std::string_view name) const {
  for (const HLK_CFG_PARAM& row : rows()) {
    if (equalsIgnoringCase(textOf(row.name), name)) return &row;
  }
  return nullptr;
}

RM_DRIVER_PARAM generalRowOf(const HLK_CFG_PARAM& row) { return copyOf(row, scopeOf(row.changeState)); }

void CopyDriverParams(RM_DRIVER_PARAM* destination, const RM_DRIVER_PARAM* source, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) destination[i] = copyOf(source[i], source[i].scope);
}

void ConvertDriverParamsToGeneralFormat(RM_DRIVER_PARAM* destination, const RM_DRIVER_PARAM_SHORT* source,
                                        uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) destination[i] = copyOf(source[i], source[i].scope);
}

uint32_t SwapDriverParams(RM_DRIVER_PARAM* destination, const RM_DRIVER_PARAM* source, uint32_t count) {
  CopyDriverParams(destination, source, count);
  for (RM_DRIVER_PARAM& row : std::span(destination, count)) {
    for (uint32_t* number : {&row.low, &row.high, &row.defaultValue, &row.current}) *number = swap32(*number);
    row.flags = swap16(row.flags);
    row.scope = swap16(row.scope);
  }
  return count;
}

bool IsCommentLine(std::string_view line) { return trimFront(line, " \t").starts_with('#'); }

}  // namespace hbarm

// The driver's parameter list and the rows in which it travels. Nothing here takes a lock.
#pragma once

#include <hbarm/driver_params.h>
#include <hlk/driver_info.h>

#include <array>
#include <span>
#include <string_view>

namespace hbarm {

/// Values of HLK_CFG_PARAM.changeState.
enum ChangeState : uint16_t { kChangeAtLoad = 0, kChangeAtOnce = 1, kChangeAtReboot = 2, kChangeAtLinkReset = 3 };

inline constexpr uint32_t kMostDriverParams = 160;

/// The rows of this thread's last list call. The attribute builders make such calls too.
extern constinit thread_local RM_DRIVER_PARAM gDriverParamsBuf1[kMostDriverParams];

// With RM_NO_BOARD these two find the board by the port's name; otherwise the name is not looked at.

/// `rows` holds HLK_MAX_CFG_PARAMS. RM_STATUS_ERROR_DP_IOCTL_GET when the driver gives none.
RM_STATUS GetCfgParamUnix(uint32_t board, HBA_NAME wwpn, HLK_CFG_PARAM* rows, uint32_t* count);
/// `index` is the row's place in that list. The value is not checked.
RM_STATUS SetCfgParamUnix(uint32_t board, HBA_NAME wwpn, uint32_t index, uint32_t value);

/// One answer of GetCfgParamUnix.
class DriverList {
 public:
  explicit DriverList(HBA_NAME wwpn, uint32_t board = RM_NO_BOARD)
      : status_(GetCfgParamUnix(board, wwpn, rows_.data(), &count_)) {}

  RM_STATUS status() const { return status_; }
  std::span<const HLK_CFG_PARAM> rows() const { return {rows_.data(), count_}; }
  /// Without regard to case; null when there is no such row.
  const HLK_CFG_PARAM* find(std::string_view name) const;

 private:
  std::array<HLK_CFG_PARAM, HLK_MAX_CFG_PARAMS> rows_;
  uint32_t count_ = 0;
  RM_STATUS status_;
};

/// A driver's row as the Linux and VMware lists show it.
RM_DRIVER_PARAM generalRowOf(const HLK_CFG_PARAM& row);

void CopyDriverParams(RM_DRIVER_PARAM* destination, const RM_DRIVER_PARAM* source, uint32_t count);
void ConvertDriverParamsToGeneralFormat(RM_DRIVER_PARAM* destination, const RM_DRIVER_PARAM_SHORT* source,
                                        uint32_t count);
/// Copies with every number reversed, and returns `count`.
uint32_t SwapDriverParams(RM_DRIVER_PARAM* destination, const RM_DRIVER_PARAM* source, uint32_t count);

/// Whether the first character of a configuration line, after blanks and tabs, is '#'.
bool IsCommentLine(std::string_view line);

}  // namespace hbarm

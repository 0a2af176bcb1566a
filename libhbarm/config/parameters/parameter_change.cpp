#include "config/parameters/parameter_change.h"

#include <hbarm/attribute_tags.h>

#include "base/text.h"
#include "config/parameters/driver_type.h"
#include "config/parameters/host_options.h"
#include "config/parameters/parameter_lists.h"
#include "runtime/files/text_lines.h"
#include "runtime/files/whole_files.h"
#include "runtime/identity/vpd_program_types.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/hba_handle.h"
#include "runtime/registry/port_queries.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

constexpr std::string_view kFirmwareLogSize = "ras-fwlog-buffsize";

/// The number that the text begins with, modulo 2^32.
std::optional<uint32_t> wrappedNumber(std::string_view text, uint32_t base) {
  const std::string_view digits = text.substr(0, text.find_first_not_of(base == 16 ? kHexDigits : "0123456789"));
  if (digits.empty()) return std::nullopt;
  uint32_t number = 0;
  for (const char digit : digits) number = number * base + HexToInt(digit);
  return number;
}

/// None when the port hides the parameter.
std::optional<RM_STATUS> changeOnPort(uint32_t board, const HBA_NAME& wwpn, const ParameterChange& change) {
  const DriverList driver(wwpn, board);
  if (driver.status() != RM_STATUS_OK) return driver.status();
  if (!change.value) return RM_STATUS_ERROR_INVALID_VALUE;
  const HLK_CFG_PARAM* row = driver.find(change.name);
  if (row == nullptr) return RM_STATUS_ERROR_DP_BAD_PARAM_NAME;
  if ((row->flags & HLK_CFG_HIDDEN) != 0) return std::nullopt;

  const uint32_t value = *change.value;
  if ((value < row->low || value > row->high) && value != row->defaultValue) return RM_STATUS_ERROR_DP_OUT_OF_RANGE;
  if (row->changeState == kChangeAtLoad || row->changeState == kChangeAtReboot) return RM_STATUS_ERROR_DP_NOT_DYNAMIC;
  return SetCfgParamUnix(board, wwpn, static_cast<uint32_t>(row - driver.rows().data()), value);
}

RM_STATUS changeOnAllPorts(const ParameterChange& change) {
  const uint32_t boardCount = GetNumberOfHbaAdapters();
  uint32_t hiddenCount = 0;
  for (uint32_t board = 0; board < boardCount; ++board) {
    HBA_NAME wwpn{};
    if (CvnGetWwpn(board, &wwpn) != RM_STATUS_OK) {
      LogMessage(LogFp, "ERROR: SdpLinuxDynamic: CvnGetWwpn() failed");
      continue;
    }
    const auto status = changeOnPort(board, wwpn, change);
    if (status && *status != RM_STATUS_OK) return *status;
    hiddenCount += !status;
  }
  return hiddenCount == boardCount ? RM_STATUS_ERROR_DP_BAD_PARAM_NAME : RM_STATUS_OK;
}

/// A list that cannot be read refuses no name here: the change itself will fail on it.
bool refusesName(const DriverList& driver, std::string_view name) {
  const HLK_CFG_PARAM* row = driver.find(name);
  return driver.status() == RM_STATUS_OK && (row == nullptr || (row->flags & HLK_CFG_EXPORTED) == 0);
}

std::string serialNumberOf(const HBA_NAME& wwpn) {
  SerialNumber serial{};
  CvnGetFCAttrStringByWwn(wwpn, RM_ATTR_SERIAL_NUMBER, serial.data(), kSerialNumberSize);
  return std::string(textOf(serial));
}

/// Goes by the last digit of the first options line that ends in the board's setting.
bool hasPersistentFirmwareLog(uint32_t board) {
  constexpr size_t kLongestLine = 511;
  const std::string key = portOptionKey(board, kFirmwareLogSize);
  const std::string contents = readWholeFile(kHostOptionsPath).value_or("");
  for (const std::string_view line : linesOf(contents, kLongestLine)) {
    const auto tokens = tokensOf(line);
    if (!tokens.empty() && contains(tokens.back(), key)) return *(tokens.back().end() - 2) != '0';
  }
  return false;
}

}  // namespace

std::optional<uint32_t> parameterValueOf(std::string_view text) {
  if (text.starts_with("0x")) return wrappedNumber(text.substr(2), 16);
  text = trimFront(text);
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  const auto number = wrappedNumber(text, 10);
  return number && negative ? std::optional(0 - *number) : number;
}

ParameterChange::ParameterChange(std::string_view text) : name(text.substr(0, text.find('='))) {
  if (name.size() < text.size()) value = parameterValueOf(text.substr(name.size() + 1));
}

RM_STATUS SetDriverParam(HBA_NAME wwpn, std::string_view text, uint32_t flags) {
  constexpr std::string_view kFirmwareLogStart = kFirmwareLogSize.substr(0, 11);
  uint32_t type = 0;
  if (const RM_STATUS status = admitParameterCall(wwpn, type)) return status;
  // An adapter has one firmware log, which only one of its ports may collect.
  if (startsWithIgnoringCase(text, kFirmwareLogStart) && IsDrvParamSetOnHBAPorts(wwpn, kFirmwareLogSize)) {
    return RM_STATUS_ERROR_DP_FW_LOG_ON_OTHER_PORT;
  }
  return SetDriverParamLinux(wwpn, text, flags, type);
}

RM_STATUS SetDriverParamLinux(HBA_NAME wwpn, std::string_view text, uint32_t flags, uint32_t driverType) {
  const bool permanent = (flags & RM_PARAM_PERMANENT) != 0;
  const bool allPorts = (flags & RM_PARAM_ALL_PORTS) != 0;
  if (driverType == kDriverLinuxV2 && permanent && !allPorts) return RM_STATUS_ERROR_NOT_SUPPORTED;
  if (allPorts && refusesName(DriverList(wwpn), ParameterChange(text).name)) return RM_STATUS_ERROR_DP_BAD_PARAM_NAME;
  const RM_STATUS status = SdpLinuxDynamic(wwpn, text, flags);
  // The agent stores a permanent change with the host's own tools.
  return permanent && status == RM_STATUS_ERROR_DP_NOT_DYNAMIC ? RM_STATUS_OK : status;
}

RM_STATUS SdpLinuxDynamic(HBA_NAME wwpn, std::string_view text, uint32_t flags) {
  const ParameterChange change(text);
  if ((flags & RM_PARAM_ALL_PORTS) != 0) return changeOnAllPorts(change);
  return changeOnPort(RM_NO_BOARD, wwpn, change).value_or(RM_STATUS_ERROR_DP_BAD_PARAM_NAME);
}

RM_STATUS SdpVMwarePermGlobal(HBA_NAME /*wwpn*/, std::string_view /*text*/, uint32_t /*flags*/) {
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS SdpVMwarePermSpecific(HBA_NAME /*wwpn*/, std::string_view /*text*/, uint32_t /*flags*/) {
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

bool IsDrvParamSetOnHBAPorts(HBA_NAME wwpn, std::string_view name) {
  const auto own = boardOf(wwpn);
  const std::string serial = serialNumberOf(wwpn);
  if (!own || serial.empty()) return false;
  for (uint32_t board = 0; board < CvnGetVorkadBoardCount(); ++board) {
    HBA_NAME sibling{};
    if (board == own || CvnGetWwpn(board, &sibling) != RM_STATUS_OK || serialNumberOf(sibling) != serial) continue;
    uint32_t* value = nullptr;
    if (getDriverParamVal(sibling, name, &value) != RM_STATUS_OK) continue;
    if (*value != 0 || hasPersistentFirmwareLog(board)) return true;
  }
  return false;
}

}  // namespace hbarm

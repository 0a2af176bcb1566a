// Listing and changing the parameters of a Solaris driver.
#include <hbarm/versions.h>
#include <hlk/status.h>

#include "base/text.h"
#include "config/parameters/driver_type.h"
#include "config/parameters/files/solaris_file.h"
#include "config/parameters/parameter_change.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/hba_handle.h"

namespace hbarm {
namespace {

/// The one setting that is the system's and not in the driver's list.
constexpr std::string_view kForceAttach = "ddi-forceattach";
constexpr size_t kLongestForceAttachName = 16;

struct DriverIdentity {
  uint32_t board = RM_NO_BOARD;
  uint8_t code = kDriverSolarisV1;
  std::string reportedName;

  std::string name() const { return code == kDriverSolarisV1 ? "tmfc" : reportedName; }
};

RM_STATUS identify(uint32_t board, DriverIdentity& driver) {
  constexpr uint8_t kSecondDriver = 20;
  constexpr uint8_t kThirdDriver = 22;
  if (board >= MAXHOSTADAPTERS) return RM_STATUS_ERROR_INVALID_HANDLE;
  HLK_DRV_INFO info{.version = HLK_DRV_INFO_OLDEST_VERSION};
  if (HLK_GetDrvInfo(board, &info) != HLK_OK) return RM_STATUS_ERROR;
  driver = {board, kDriverSolarisV1, std::string(textOf(info.driverName))};
  if (info.driverType == kSecondDriver) driver.code = kDriverSolarisV2;
  if (info.driverType == kThirdDriver) driver.code = kDriverSolarisV3;
  return RM_STATUS_OK;
}

bool isOlderRelease() {
  char version[256] = {};
  return CRM_GetOsVersionStr(version, sizeof version) == 0 || contains(textOf(version), "5.10");
}

using Lines = std::vector<SolarisFile::Line>;

uint16_t scopeOf(uint16_t changeState) {
  if (changeState == kChangeAtOnce) return RM_PARAM_SCOPE_AT_ONCE;
  return changeState == kChangeAtReboot || changeState == kChangeAtLinkReset ? RM_PARAM_SCOPE_LINK_RESET
                                                                             : RM_PARAM_SCOPE_UNKNOWN;
}

/// `reach` is HLK_CFG_PER_PORT or HLK_CFG_GLOBAL.
RM_STATUS listRows(HBA_NAME wwpn, uint16_t reach, uint32_t& count) {
  const DriverList driver(wwpn);
  if (driver.status() != RM_STATUS_OK) return driver.status();
  count = 0;
  for (const HLK_CFG_PARAM& row : driver.rows()) {
    if ((row.flags & HLK_CFG_EXPORTED) == 0 || (row.flags & reach) == 0) continue;
    RM_DRIVER_PARAM& listed = gDriverParamsBuf1[count++] = generalRowOf(row);
    listed.scope = scopeOf(row.changeState);
    if (reach == HLK_CFG_GLOBAL) listed.current = row.defaultValue;
  }
  return RM_STATUS_OK;
}

std::optional<uint32_t> lastGlobalValue(const Lines& lines) {
  std::optional<uint32_t> value;
  for (const SolarisFile::Line& line : lines) {
    if (line.isGlobal() && line.setting.number()) value = line.setting.number();
  }
  return value;
}

RM_STATUS changeOnPort(uint32_t board, HBA_NAME wwpn, const ParameterChange& change) {
  const DriverList driver(wwpn, board);
  if (driver.status() != RM_STATUS_OK) return driver.status();
  if (!change.value) return RM_STATUS_ERROR_INVALID_VALUE;
  const HLK_CFG_PARAM* row = driver.find(change.name);
  if (row == nullptr) return RM_STATUS_ERROR_DP_BAD_PARAM_NAME;
  if (row->changeState == kChangeAtLoad) return RM_STATUS_ERROR_DP_NOT_DYNAMIC;
  if (*change.value < row->low || *change.value > row->high) return RM_STATUS_ERROR_DP_OUT_OF_RANGE;
  return SetCfgParamUnix(board, wwpn, static_cast<uint32_t>(row - driver.rows().data()), *change.value);
}

RM_STATUS changeOnPortsOfSameDriver(HBA_NAME named, const ParameterChange& change) {
  DriverIdentity own;
  if (const RM_STATUS status = identify(CvnGetBoardNumber(named), own)) return status;
  const uint32_t boardCount = GetNumberOfHbaAdapters();
  for (uint32_t board = 0; board < boardCount; ++board) {
    HBA_NAME wwpn{};
    if (CvnGetWwpn(board, &wwpn) != RM_STATUS_OK) {
      LogMessage(LogFp, "ERROR: SdpSolarisDynamic: CvnGetWwpn() failed");
      continue;
    }
    DriverIdentity other;
    if (board != own.board && (identify(board, other) != RM_STATUS_OK || other.reportedName != own.reportedName))
      continue;
    if (const RM_STATUS status = changeOnPort(board, wwpn, change)) return status;
  }
  return RM_STATUS_OK;
}

/// Keeps the first line with this instance key, which is empty for global lines, and drops the later ones.
std::optional<SolarisFile::Line> keepFirst(const Lines& lines, std::string_view instanceKey) {
  std::optional<SolarisFile::Line> first;
  for (const SolarisFile::Line& line : lines) {
    if (line.instanceKey != instanceKey) continue;
    if (first) {
      line.drop();
    } else {
      first = line;
    }
  }
  return first;
}

/// Drops every line but the first global one.
std::optional<SolarisFile::Line> keepOnlyGlobal(const Lines& lines) {
  for (const SolarisFile::Line& line : lines) {
    if (!line.isGlobal()) line.drop();
  }
  return keepFirst(lines, "");
}

RM_STATUS checkGlobalChange(HBA_NAME wwpn, std::string_view text, CheckedChange& checked) {
  const RM_STATUS status = checkChange(DriverList(wwpn), text, checked);
  const ParameterChange asked(text);
  if (status != RM_STATUS_ERROR_DP_BAD_PARAM_NAME || !startsWithIgnoringCase(asked.name, kForceAttach)) return status;
  checked = {lowerCase(asked.name.substr(0, kLongestForceAttachName)), *asked.value, 0};
  return RM_STATUS_OK;
}

/// Whether the legacy file changed.
bool storeGlobal(DriverFiles& files, const CheckedChange& change, bool hexadecimal) {
  const Lines legacyLines = files.legacyLinesFor(change.name);
  if (const auto line = keepOnlyGlobal(legacyLines)) line->setValue(change.defaultValue, hexadecimal);

  const bool needsLine = files.olderRelease || change.value != change.defaultValue;
  const auto line = keepOnlyGlobal(files.live.linesFor(change.name));
  if (line && needsLine) {
    line->setValue(change.value, hexadecimal);
  } else if (line) {
    line->drop();
  } else if (needsLine) {
    files.live.added.push_back({change.name + '=' + valueText(change.value, false)});
  }
  return !legacyLines.empty();
}

/// Whether the legacy file changed.
bool storeForInstance(DriverFiles& files, const CheckedChange& change, const std::string& instanceKey) {
  const auto legacyLine = keepFirst(files.legacyLinesFor(change.name), instanceKey);
  if (legacyLine) legacyLine->drop();

  const Lines lines = files.live.linesFor(change.name);
  const auto global = keepFirst(lines, "");
  const auto own = keepFirst(lines, instanceKey);
  const bool hexadecimal = global && contains(global->row->text, "0x");
  const uint32_t inherited = global ? global->setting.number().value_or(change.defaultValue) : change.defaultValue;

  const bool needsLine = change.value != inherited;
  if (own && needsLine) {
    own->setValue(change.value, hexadecimal);
  } else if (own) {
    own->drop();
  } else if (needsLine) {
    files.live.added.push_back({instanceKey + '-' + change.name + '=' + valueText(change.value, hexadecimal)});
  }
  return legacyLine.has_value();
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS GetDriverParamsSolaris(HBA_NAME wwpn, uint32_t* count) { return listRows(wwpn, HLK_CFG_PER_PORT, *count); }

RM_STATUS GetDriverParamsGlobalSolaris(HBA_NAME wwpn, uint32_t* count) try {
  if (const RM_STATUS status = listRows(wwpn, HLK_CFG_GLOBAL, *count)) return status;
  DriverIdentity driver;
  if (const RM_STATUS status = identify(CvnGetBoardNumber(wwpn), driver)) return status;
  DriverFiles files(driver.code, driver.name(), isOlderRelease());
  if (files.live.read() != RM_STATUS_OK) return RM_STATUS_OK;
  if (const RM_STATUS status = files.readLegacy()) return status;

  for (RM_DRIVER_PARAM& row : std::span(gDriverParamsBuf1, *count)) {
    const uint32_t fallback = lastGlobalValue(files.legacyLinesFor(row.name)).value_or(row.current);
    row.current = lastGlobalValue(files.live.linesFor(row.name)).value_or(fallback);
  }
  return RM_STATUS_OK;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

RM_STATUS SetDriverParamSolaris(HBA_NAME wwpn, const char* change, uint32_t flags) {
  const RM_STATUS status = SdpSolarisDynamic(wwpn, change, flags);
  if ((flags & RM_PARAM_PERMANENT) == 0) return status;
  if (status != RM_STATUS_OK && status != RM_STATUS_ERROR_DP_NOT_DYNAMIC) return status;
  return (flags & RM_PARAM_ALL_PORTS) != 0 ? SdpSolarisPermGlobal(wwpn, change, flags)
                                           : SdpSolarisPermSpecific(wwpn, change, flags);
}

RM_STATUS SdpSolarisDynamic(HBA_NAME wwpn, const char* change, uint32_t flags) try {
  const ParameterChange asked(textOrEmpty(change));
  return (flags & RM_PARAM_ALL_PORTS) != 0 ? changeOnPortsOfSameDriver(wwpn, asked)
                                           : changeOnPort(RM_NO_BOARD, wwpn, asked);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

RM_STATUS SdpSolarisPermGlobal(HBA_NAME wwpn, const char* change, uint32_t /*flags*/) try {
  CheckedChange checked;
  if (const RM_STATUS status = checkGlobalChange(wwpn, textOrEmpty(change), checked)) return status;
  DriverIdentity driver;
  if (const RM_STATUS status = identify(CvnGetBoardNumber(wwpn), driver)) return status;
  DriverFiles files(driver.code, driver.name(), isOlderRelease());
  return files.change([&] { return storeGlobal(files, checked, contains(change, "=0x")); });
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

RM_STATUS SdpSolarisPermSpecific(HBA_NAME wwpn, const char* change, uint32_t /*flags*/) try {
  CheckedChange checked;
  if (const RM_STATUS status = checkChange(DriverList(wwpn), textOrEmpty(change), checked)) return status;
  DriverIdentity driver;
  if (const RM_STATUS status = identify(CvnGetBoardNumber(wwpn), driver)) return status;
  DriverFiles files(driver.code, driver.name(), isOlderRelease());
  const std::string instanceKey = driver.name() + std::to_string(adapters[driver.board].driverInstance);
  return files.change([&] { return storeForInstance(files, checked, instanceKey); });
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

#include "api/targets/binding_support.h"

#include <array>
#include <functional>

#include "adapter/identification.h"
#include "api/targets/bindings.h"
#include "base/text.h"
#include "config/parameters/driver_rows.h"
#include "config/parameters/files/lines.h"
#include "config/parameters/parameter_lists.h"
#include "runtime/files/shared_files.h"
#include "runtime/files/text_lines.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

struct BindingSetting {
  std::string key;
  std::optional<uint32_t> value;  ///< None leaves the line as it is.
};

using BindingSettings = std::array<BindingSetting, 2>;

struct Rewritten {
  std::string text;
  bool allFound;
};

/// Until both settings are found, each line that names one takes its value.
Rewritten rewritten(std::string_view text, const BindingSettings& settings) {
  std::array<bool, std::tuple_size_v<BindingSettings>> found{};
  Rewritten result{{}, false};
  for (const std::string_view line : linesOf(text)) {
    result.allFound = std::ranges::all_of(found, std::identity());
    const auto setting = result.allFound || IsCommentLine(line) || !contains(line, "=")
                             ? settings.end()
                             : std::ranges::find_if(settings, [line](const BindingSetting& setting) {
                                 return contains(line, setting.key);
                               });
    if (setting == settings.end() || !setting->value) {
      result.text += line;
    } else {
      result.text += formatText("int %s = %d;\n", setting->key.c_str(), *setting->value);
    }
    if (setting != settings.end()) found[static_cast<size_t>(setting - settings.begin())] = true;
  }
  result.allFound = std::ranges::all_of(found, std::identity());
  return result;
}

}  // namespace

RM_STATUS GetCurrentBindingSupport(HBA_NAME wwpn, HBA_HANDLE handle, uint32_t& support) {
  support = 0;
  if (!boardOf(wwpn)) return RM_STATUS_ERROR_INVALID_HANDLE;
  if (IsTargetModeUsingWWN(wwpn)) return RM_STATUS_ERROR_TARGET_MODE;
  uint32_t type = 0;
  if (const RM_STATUS status = GetDriverType(wwpn, handle, &type); status != RM_STATUS_OK) return status;
  if (!hasDriverBindings(type)) return RM_STATUS_OK;

  const bool hasDefaults = type == kDriverSolarisV2;
  int32_t automap = 0;
  RM_STATUS status = GetDriverParamValue(wwpn, "automap", &automap);
  if (status != RM_STATUS_OK && !hasDefaults) return status;
  int32_t driverMethod = HLK_BIND_BY_WWPN;
  status = GetDriverParamValue(wwpn, "fcp-bind-method", &driverMethod);
  if (status != RM_STATUS_OK && !(hasDefaults && status == RM_STATUS_ERROR_DP_INTERNAL)) return status;

  if (automap != 0) support |= HBA_CAN_BIND_AUTOMAP;
  if (const BindMethod* method = findMethod(&BindMethod::driverMethod, static_cast<uint32_t>(driverMethod))) {
    support |= method->supportBit;
  }
  return RM_STATUS_OK;
}

RM_STATUS SetLinuxBindingSupport(HBA_HANDLE /*handle*/, HBA_NAME wwpn, uint32_t support) {
  const auto board = fcBoardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;
  const uint32_t methodBit = support & ~uint32_t{HBA_CAN_BIND_AUTOMAP};
  const BindMethod* const method = findMethod(&BindMethod::supportBit, methodBit);
  if (method == nullptr && methodBit != 0) return RM_STATUS_ERROR_ARG;

  const int instance = adapters[*board].driverInstance;
  const BindingSettings settings{{
      {formatText("tmfc%d_fcp_bind_method", instance), method ? std::optional(method->driverMethod) : std::nullopt},
      {formatText("tmfc%d_automap", instance), (support & HBA_CAN_BIND_AUTOMAP) != 0 ? 1 : 0},
  }};
  std::string held;
  const RM_STATUS status = changeDriverConfFile({[](std::string_view text, const BindingSettings& settings) {
                                                   return FileEdit::replace(rewritten(text, settings).text);
                                                 },
                                                 settings},
                                                &held);
  // The file is rewritten either way; what it holds tells whether both settings were there.
  return status == RM_STATUS_OK && rewritten(held, settings).allFound ? RM_STATUS_OK : RM_STATUS_ERROR;
}

RM_STATUS GetRangeValue(HBA_NAME wwpn, HBA_HANDLE handle, RM_BINDING_RANGES& ranges) {
  uint32_t type = 0;
  if (const RM_STATUS status = GetDriverType(wwpn, handle, &type); status != RM_STATUS_OK) return status;

  if (isTmfcDriver(type)) {
    ranges = {.highestTarget = 254};
  } else if (isSolarisDriver(type)) {
    ranges = {.highestTarget = 511};
  } else if (isWindowsDriver(type)) {
    const uint32_t board = CvnGetBoardNumber(wwpn);
    const bool eightBuses = isUlmarBlade(board) || IsUlmarEnterprise(board) || IsDravonUsingBoardNum(board);
    ranges = {.highestBus = eightBuses ? 7u : 3u, .highestTarget = 127};
  } else if (type == 0) {
    ranges = {.highestTarget = 127};
  }
  return RM_STATUS_OK;
}

}  // namespace hbarm

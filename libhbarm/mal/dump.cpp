#include "mal/dump.h"

#include <hbarm/mal/enumerations.h>

#include <algorithm>
#include <array>

#include "base/status_map.h"
#include "mal/client/action.h"
#include "mal/client/node.h"

namespace hbarm {
namespace {

using mal::TagList;

constexpr int32_t kUnchanged = -1;
constexpr int32_t kLargestPortMask = 0xF;

/// The provider's trace levels, by the agent's number for them.
constexpr std::array<int32_t, 12> kTreeLevels{kUnchanged, 255, 0, 1, 4, 5, 8, 16, 32, 48, 64, 128};

/// In the order of their RM_SNAPSHOT_ numbers.
constexpr std::array<std::string_view, 3> kSnapshotTexts{"FLASH", "RAM", "DDR"};
constexpr std::array<std::string_view, 4> kModeNames{"UART", "RAM", "NVRAM", "TFTP"};

// The last-status codes of a core dump.
constexpr uint32_t kInvalidOption = 17;
constexpr uint32_t kRebootFirst = 239;
constexpr uint32_t kCannotWriteFile = 319;
constexpr StatusMap kCoreDumpResults{{{RM_STATUS_OK, RM_STATUS_OK},
                                      {mal::LastStatus::kInvalidParameter, RM_STATUS_ERROR_ARG},
                                      {kInvalidOption, RM_STATUS_ERROR_ARG},
                                      {kRebootFirst, RM_STATUS_ERROR_REBOOT_REQUIRED},
                                      {kCannotWriteFile, RM_STATUS_ERROR_CREATE_DUMP_FILE}},
                                     RM_STATUS_ERROR_MAL};

int32_t largestFunctionMask(uint32_t maskWidth) { return maskWidth == kNarrowFunctionMasks ? 0xF : 0xFF; }

uint32_t modeMaskOf(std::string_view names) {
  constexpr std::string_view kSeparators = " ,";
  uint32_t mask = 0;
  for (auto name = nextToken(names, kSeparators); !name.empty(); name = nextToken(names, kSeparators)) {
    if (equalsIgnoringCase(name, "UART")) mask |= RM_EVENTLOG_MODE_UART;
    if (equalsIgnoringCase(name, "RAM")) mask |= RM_EVENTLOG_MODE_RAM;
  }
  return mask;
}

bool upperCaseAndCheck(RM_EVENTLOG_MODULE_CONFIG& module, uint32_t maskWidth) {
  if (module.ModuleName[0] == '\0') return false;
  for (RM_EVENTLOG_MODE_ENTRY& entry : module.Entries) {
    for (char& c : entry.Mode) c = upperCase(c);
    // Only the first entry must name a destination; a later one that does not ends the check.
    if (std::find(kModeNames.begin(), kModeNames.end(), textOf(entry.Mode)) == kModeNames.end()) {
      return &entry != module.Entries;
    }
    if (entry.PCIFunctionMask < kUnchanged || entry.PCIFunctionMask > largestFunctionMask(maskWidth)) return false;
    if (entry.PortMask < kUnchanged || entry.PortMask > kLargestPortMask) return false;
  }
  return true;
}

/// A controller's log configuration, with the tag of each module at the module's own position.
struct LogConfiguration {
  RM_STATUS read(MAL_TAG controller) {
    if (const RM_STATUS status = MAL_EnumerateExtFatModules(controller, &tags.count, tags.list)) return status;
    return MAL_GetExtFatData(controller, &data);
  }
  std::span<const MAL_FAT_CONFIG_MODULE> modules() const {
    return {data.Modules, tags.first(MAL_MAX_FAT_MODULES).size()};
  }

  TagList tags;
  MAL_EXT_FAT_DATA data{};
};

}  // namespace

RM_STATUS Dmp_CopyToMal_SnapshotMode(char* text, uint32_t capacity, uint32_t snapshotMode) {
  if (capacity < sizeof "FLASH" || snapshotMode >= kSnapshotTexts.size()) return RM_STATUS_ERROR_ARG;
  copyText({text, capacity}, kSnapshotTexts[snapshotMode]);
  return RM_STATUS_OK;
}

RM_STATUS Dmp_MapToMal_TraceLevel(uint32_t* treeLevel, int32_t level) {
  const size_t index = level == kUnchanged ? 0 : static_cast<uint32_t>(level);
  if (index >= kTreeLevels.size()) return RM_STATUS_ERROR;
  *treeLevel = kTreeLevels[index];
  return RM_STATUS_OK;
}

RM_STATUS Dmp_MapFromMal_TraceLevel(uint32_t* level, int32_t treeLevel) {
  const auto known = std::find(kTreeLevels.begin(), kTreeLevels.end(), treeLevel);
  if (known == kTreeLevels.end()) return RM_STATUS_ERROR;
  *level = static_cast<uint32_t>(known - kTreeLevels.begin());
  return RM_STATUS_OK;
}

RM_STATUS Dmp_CopyFromMal_ConfigDataModule(uint32_t maskWidth, RM_EVENTLOG_MODULE_CONFIG* to,
                                           const MAL_FAT_CONFIG_MODULE* from) {
  *to = {};
  fillText(to->ModuleName, textOf(from->ModuleString));
  for (size_t i = 0; i < RM_EVENTLOG_MAX_MODES; ++i) {
    const MAL_FAT_MODE_ENTRY& source = from->Entries[i];
    RM_EVENTLOG_MODE_ENTRY& entry = to->Entries[i];
    entry.PCIFunctionMask = static_cast<int32_t>(source.PCIFunctionMask) & largestFunctionMask(maskWidth);
    entry.PortMask = static_cast<int32_t>(source.PortMask);
    uint32_t level = 0;
    if (const RM_STATUS status = Dmp_MapFromMal_TraceLevel(&level, source.TraceLevel)) return status;
    entry.TraceLevel = static_cast<int32_t>(level);
    fillText(entry.Mode, textOf(source.Mode));
  }
  return RM_STATUS_OK;
}

RM_STATUS Dmp_CopyToMal_ConfigDataModule(MAL_FAT_CONFIG_MODULE* to, const RM_EVENTLOG_MODULE_CONFIG* from) {
  *to = {};
  fillText(to->ModuleString, textOf(from->ModuleName));
  for (size_t i = 0; i < RM_EVENTLOG_MAX_MODES; ++i) {
    const RM_EVENTLOG_MODE_ENTRY& source = from->Entries[i];
    MAL_FAT_MODE_ENTRY& entry = to->Entries[i];
    if (source.Mode[0] == '\0') {
      if (i == 0) return RM_STATUS_ERROR_INVALID_VALUE;
      entry = {.PortMask = MAL_UNCHANGED, .PCIFunctionMask = MAL_UNCHANGED, .TraceLevel = kUnchanged};
      break;
    }
    fillText(entry.Mode, textOf(source.Mode));
    entry.PCIFunctionMask = source.PCIFunctionMask;
    entry.PortMask = source.PortMask;
    uint32_t level = 0;
    if (const RM_STATUS status = Dmp_MapToMal_TraceLevel(&level, source.TraceLevel)) return status;
    entry.TraceLevel = static_cast<int32_t>(level);
  }
  return RM_STATUS_OK;
}

RM_STATUS ValidateConfigDataModule(MAL_TAG /*controller*/, RM_EVENTLOG_MODULE_CONFIG* module, uint8_t* valid,
                                   uint32_t maskWidth) {
  *valid = upperCaseAndCheck(*module, maskWidth);
  return *valid != 0 ? RM_STATUS_OK : RM_STATUS_ERROR_INVALID_VALUE;
}

RM_STATUS GetQzEventLogConfigDataAll(MAL_TAG controller, RM_EVENTLOG_CONFIG_DATA* config, uint32_t maskWidth) {
  if (config == nullptr) return RM_STATUS_ERROR_ARG;
  LogConfiguration log;
  if (const RM_STATUS status = log.read(controller)) return status;

  config->MaxLogEntries = log.data.MaxLogEntries;
  config->LogEntrySize = log.data.LogEntrySize;
  config->NumSupportedModes = log.data.NumSupportedModes;
  config->NumSupportedModules = log.data.NumSupportedModules;
  config->SupportedModeMask = modeMaskOf(textOf(log.data.SupportedModes));
  fillText(config->LoggingType, textOf(log.data.LoggingType));
  RM_EVENTLOG_MODULE_CONFIG* next = config->Modules;
  for (const MAL_FAT_CONFIG_MODULE& module : log.modules()) {
    if (const RM_STATUS status = Dmp_CopyFromMal_ConfigDataModule(maskWidth, next++, &module)) return status;
  }
  return RM_STATUS_OK;
}

RM_STATUS SetQzEventLogConfigDataModule(MAL_TAG controller, RM_EVENTLOG_MODULE_CONFIG* module, uint32_t maskWidth) {
  uint8_t valid = 0;
  if (const RM_STATUS status = ValidateConfigDataModule(controller, module, &valid, maskWidth)) return status;
  LogConfiguration log;
  if (const RM_STATUS status = log.read(controller)) return status;

  const auto modules = log.modules();
  const auto named = std::find_if(modules.begin(), modules.end(), [module](const MAL_FAT_CONFIG_MODULE& known) {
    return textOf(known.ModuleString) == textOf(module->ModuleName);
  });
  if (named == modules.end()) return RM_STATUS_ERROR_INVALID_VALUE;

  MAL_FAT_CONFIG_MODULE settings{};
  if (const RM_STATUS status = Dmp_CopyToMal_ConfigDataModule(&settings, module)) return status;
  return MAL_SetExtFatModule(log.tags.list[named - modules.begin()], &settings);
}

RM_STATUS SetQzEventLogTraceLevel(MAL_TAG controller, uint32_t level, uint32_t flag1, uint32_t flag2, uint32_t flag3,
                                  uint32_t flag4) {
  if ((flag1 | flag2 | flag3 | flag4) == 0) return RM_STATUS_ERROR_INVALID_VALUE;
  if (level == RM_EVENTLOG_LEVEL_OFF) return MAL_DisableLoggingOnAllModules(controller, flag1, flag2, flag3, flag4);
  uint32_t treeLevel = 0;
  if (const RM_STATUS status = Dmp_MapToMal_TraceLevel(&treeLevel, static_cast<int32_t>(level))) return status;
  return MAL_EnableLoggingOnAllModules(controller, treeLevel, flag1, flag2, flag3, flag4);
}

RM_STATUS SetQzDefaultLoggingConfig(MAL_TAG controller) { return MAL_SetDefaultLoggingConfig(controller); }

RM_STATUS GenerateEfdDump(MAL_TAG controller, uint32_t snapshotMode, const char* path, uint32_t /*unused*/) {
  if (path == nullptr) return RM_STATUS_ERROR_ARG;
  char mode[8]{};
  if (const RM_STATUS status = Dmp_CopyToMal_SnapshotMode(mode, sizeof mode, snapshotMode)) return status;
  return MAL_RetrieveArmLog(controller, path, mode);
}

RM_STATUS GenerateCoreDump(MAL_TAG controller, const char* options, const char* path) {
  if (path == nullptr) return RM_STATUS_ERROR_DUMP_FAILED;
  return kCoreDumpResults(MAL_RetrieveCoreDump(controller, path, options));
}

uint32_t Dmp_ZariReport(uint32_t /*selector*/, std::FILE* /*stream*/) { return 0; }

}  // namespace hbarm

#include <hbarm/mal/enumerations.h>
#include <hbarm/mal/extended_fat.h>

#include <algorithm>

#include "mal/client/action.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

constexpr uint32_t kPortMaskBits = 0xF;
constexpr uint32_t kFunctionMaskBits = 0xFF;
constexpr uint32_t kWritableModes = 2;
constexpr FlagTexts kSelectorTexts{"Yes", "No"};

/// A last-status code.
constexpr uint32_t kNoSuchLog = 205;

Node logOf(MAL_TAG controller) { return Node(controller).object("ExtFATData"); }

uint32_t countModes(std::string_view names) {
  if (names.empty()) return 0;
  return std::min(static_cast<uint32_t>(std::count(names.begin(), names.end(), ',')) + 1, MAL_MAX_FAT_MODES);
}

RM_STATUS readMode(MAL_TAG mode, MAL_FAT_MODE_ENTRY* entry) {
  const Node read = Node(mode)
                        .texts({MAL_FIELD(entry, Mode)})
                        .ints({MAL_FIELD(entry, TraceLevel)})
                        .hexes({MAL_FIELD(entry, PortMask), MAL_FIELD(entry, PCIFunctionMask)});
  if (!read) return read.status();
  entry->PortMask &= kPortMaskBits;
  entry->PCIFunctionMask &= kFunctionMaskBits;
  return RM_STATUS_OK;
}

RM_STATUS readModule(MAL_TAG tag, uint32_t modes, MAL_FAT_CONFIG_MODULE* config) {
  Node module = Node(tag).texts({MAL_FIELD(config, ModuleString)});
  for (uint32_t i = 0; i < modes; ++i) {
    module = module.after(module.instance("ExtFATMode", i).then(readMode, &config->Entries[i]));
  }
  return module.status();
}

Node modeNamed(const Node& module, std::string_view name) {
  for (uint32_t i = 0; i < kWritableModes; ++i) {
    Value found;
    const Node mode = module.instance("ExtFATMode", i).read("Mode", found.buffer());
    if (!mode || found.view() == name) return mode;
  }
  return module.require(false, RM_STATUS_ERROR_INVALID_VALUE);
}

}  // namespace

RM_STATUS MAL_GetExtFatData(MAL_TAG controller, MAL_EXT_FAT_DATA* data) {
  const Node log = logOf(controller)
                       .ints({MAL_FIELD(data, MaxLogEntries), MAL_FIELD(data, LogEntrySize),
                              MAL_FIELD(data, MaxLoggingFunctions), MAL_FIELD(data, MaxLoggingPorts)})
                       .texts({MAL_FIELD(data, LoggingType), MAL_FIELD(data, SupportedModes)});
  if (!log) return log.status();
  TagList tags;
  if (const RM_STATUS status = MAL_EnumerateExtFatModules(controller, &tags.count, tags.list)) return status;

  const auto modules = tags.first(MAL_MAX_FAT_MODULES);
  data->NumSupportedModules = static_cast<uint32_t>(modules.size());
  data->NumSupportedModes = countModes(textOf(data->SupportedModes));
  return readEach(modules, data->Modules, [data](MAL_TAG tag, MAL_FAT_CONFIG_MODULE* module) {
    return readModule(tag, data->NumSupportedModes, module);
  });
}

RM_STATUS MAL_SetExtFatModule(MAL_TAG module, const MAL_FAT_CONFIG_MODULE* config) {
  for (const MAL_FAT_MODE_ENTRY& entry : std::span(config->Entries, kWritableModes)) {
    if (entry.Mode[0] == '\0') break;
    const Node mode = modeNamed(Node(module), textOf(entry.Mode))
                          .update("PCIFunctionMask", entry.PCIFunctionMask, hexadecimal)
                          .update("PortMask", entry.PortMask, hexadecimal)
                          .update("TraceLevel", entry.TraceLevel, decimal);
    if (!mode) return mode.status();
  }
  return RM_STATUS_OK;
}

RM_STATUS MAL_EnableLoggingOnAllModules(MAL_TAG controller, uint32_t level, uint32_t selector1, uint32_t selector2,
                                        uint32_t selector3, uint32_t selector4) {
  return Action(logOf(controller), "EnableLoggingOnAllModules")
      .run({decimal(level), kSelectorTexts(selector1), kSelectorTexts(selector2), kSelectorTexts(selector3),
            kSelectorTexts(selector4)},
           traceReason);
}

RM_STATUS MAL_DisableLoggingOnAllModules(MAL_TAG controller, uint32_t selector1, uint32_t selector2, uint32_t selector3,
                                         uint32_t selector4) {
  return Action(logOf(controller), "DisableLoggingOnAllModules")
      .run({kSelectorTexts(selector1), kSelectorTexts(selector2), kSelectorTexts(selector3), kSelectorTexts(selector4)},
           traceReason);
}

RM_STATUS MAL_SetDefaultLoggingConfig(MAL_TAG controller) {
  return Action(logOf(controller), "SetDefaultLoggingConfiguration").run({}, traceReason);
}

RM_STATUS MAL_RetrieveArmLog(MAL_TAG controller, const char* path, const char* snapshotMode) {
  return Action(logOf(controller), "RetrieveARMLog").run({path, snapshotMode}, [](RM_STATUS) {
    return explain({{kNoSuchLog, RM_STATUS_ERROR_NO_SUCH_ENTITY}}, RM_STATUS_ERROR_CREATE_DUMP_FILE);
  });
}

RM_STATUS MAL_RetrieveCoreDump(MAL_TAG controller, const char* path, const char* options) {
  const Action retrieve(Node(controller), "RetrieveDuomarkCoreDump");
  if (!retrieve) return retrieve.status();
  const RM_STATUS status = retrieve.runRaw({path, givenIfSet(options)});
  const LastStatus last = LastStatus::read();
  return last.readStatus == RM_STATUS_OK ? codeUnlessBusy(last.code, status) : last.readStatus;
}

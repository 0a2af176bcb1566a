// The option files of the two Linux driver types.
#include <sys/stat.h>

#include <filesystem>

#include "base/text.h"
#include "config/parameters/files/lines.h"
#include "config/parameters/host_options.h"
#include "config/parameters/linux_lists.h"
#include "runtime/files/shared_files.h"
#include "runtime/files/text_lines.h"
#include "runtime/files/whole_files.h"
#include "runtime/registry/board_map.h"
#include "runtime/settings/paths.h"

namespace hbarm {
namespace {

constexpr char kModprobeFolder[] = "/etc/modprobe.d";
constexpr char kOwnModprobePath[] = "/etc/modprobe.d/cvn-tmfc.conf";
/// Outside the folder, whose files ending in ".conf" modprobe reads: the lock, the work file and its claim beside the
/// own file, "cvn-tmfc.conf.lock", "cvn-tmfc.conf.%" and "cvn-tmfc.conf.%.claim", are the only other names that the
/// libraries put there.
constexpr char kOwnModprobeBackup[] = "/etc/cvn-tmfc.conf.old";
constexpr char kSharedModprobePath[] = "/etc/modprobe.conf";
constexpr char kSharedModprobeBackup[] = "/etc/modprobe.conf.old";

constexpr std::string_view kModprobeHeader = "# This file is used to configure tmfc parameters and aliases\n";
constexpr std::string_view kMarker = "# Vorkad tmfc options";
constexpr std::string_view kOptionsLineStart = "options tmfc ";

bool isOfType(const char* path, mode_t type) {
  struct stat status {};
  return ::stat(path, &status) == 0 && (status.st_mode & S_IFMT) == type;
}

std::optional<std::string> readModprobeFile() {
  uint32_t type = RM_MODPROBE_NONE;
  if (getDriverParamFileType(&type) != RM_STATUS_OK) return std::nullopt;
  return readWholeFile(type == RM_MODPROBE_OWN_FILE ? kOwnModprobePath : kSharedModprobePath);
}

std::optional<std::string> readConfFile() { return readWholeFile(kDriverConfigPath); }

char* readTable(std::optional<std::string> (*read)(), size_t slack, uint32_t& lineCount, uint32_t& width,
                RM_STATUS& status) try {
  const auto text = read();
  status = RM_STATUS_ERROR_DP_CONF_FILE_OPEN;
  if (!text) return nullptr;
  char* table = makeLineTable(*text, slack, 0, lineCount, width);
  status = table != nullptr ? RM_STATUS_OK : RM_STATUS_ERROR_BUFFER_ALLOCATION;
  return table;
} catch (const std::exception&) {
  status = RM_STATUS_ERROR_BUFFER_ALLOCATION;
  return nullptr;
}

/// The option files' locks hold no data, and only root changes the files.
constexpr mode_t kLockMode = S_IRUSR | S_IWUSR;

std::optional<uint32_t> valueInConfLine(std::string_view line, std::string_view key) {
  const auto setting = Setting::in(line);
  return setting && setting->key == key ? setting->number() : std::nullopt;
}

std::optional<uint32_t> valueInModprobeLine(std::string_view line, std::string_view key) {
  if (IsCommentLine(line)) return std::nullopt;
  for (const std::string_view token : tokensOf(line)) {
    if (const auto value = valueInConfLine(token, key)) return value;
  }
  return std::nullopt;
}

RM_STATUS listGlobals(HBA_NAME wwpn, std::optional<std::string> (*read)(),
                      std::optional<uint32_t> (*valueIn)(std::string_view, std::string_view), uint32_t& count) {
  constexpr uint16_t kListed = HLK_CFG_EXPORTED | HLK_CFG_GLOBAL;
  count = 0;
  const DriverList driver(wwpn);
  if (driver.status() != RM_STATUS_OK) return driver.status();

  const std::string text = read().value_or("");
  const std::vector<std::string_view> lines = linesOf(text);
  for (const HLK_CFG_PARAM& row : driver.rows()) {
    if ((row.flags & (kListed | HLK_CFG_HIDDEN)) != kListed) continue;
    RM_DRIVER_PARAM& listed = gDriverParamsBuf1[count++] = generalRowOf(row);
    listed.current = row.defaultValue;
    const std::string key = globalOptionKey(listed.name);
    for (const std::string_view line : lines) listed.current = valueIn(line, key).value_or(listed.current);
  }
  return RM_STATUS_OK;
}

bool isInstanceKey(std::string_view key, std::string_view parameter) {
  constexpr std::string_view kDriver = "tmfc";
  const auto instance = leadingNumber<uint32_t>(key.substr(std::min(key.size(), kDriver.size())));
  return instance && key == portOptionKey(*instance, parameter);
}

/// The text with each setting for which `newValue` has a text given that text.
template <class NewValue>
std::string editedConfText(std::string_view text, NewValue newValue) {
  std::string edited;
  for (const std::string_view line : linesOf(text)) {
    const auto setting = Setting::in(line);
    const std::optional<std::string> value = setting ? newValue(setting->key, contains(line, "0x")) : std::nullopt;
    edited += value ? std::string(setting->front) + ' ' + *value : std::string(line);
  }
  return edited;
}

RM_STATUS editConfFile(const FileChange& change) {
  if (!readConfFile()) return RM_STATUS_ERROR_DP_CONF_FILE_OPEN;
  return changeDriverConfFile(change);
}

/// The global line takes the value, and each port's line follows it again.
FileEdit withGlobalValue(std::string_view text, const CheckedChange& checked) {
  constexpr uint32_t kFollowsGlobal = 0xFFFFFFFF;
  return FileEdit::replace(
      editedConfText(text, [&checked](std::string_view key, bool hexadecimal) -> std::optional<std::string> {
        if (key == globalOptionKey(checked.name)) return valueText(checked.value, hexadecimal);
        if (isInstanceKey(key, checked.name)) return valueText(kFollowsGlobal, false);
        return std::nullopt;
      }));
}

struct PortValue {
  CheckedChange checked;
  std::string instanceKey;
};

/// The port's line takes the value, written as the global line above it writes its own.
FileEdit withPortValue(std::string_view text, const PortValue& port) {
  bool globalIsHexadecimal = false;
  return FileEdit::replace(
      editedConfText(text, [&](std::string_view key, bool hexadecimal) -> std::optional<std::string> {
        if (key == globalOptionKey(port.checked.name)) globalIsHexadecimal = hexadecimal;
        if (key == port.instanceKey) return valueText(port.checked.value, globalIsHexadecimal);
        return std::nullopt;
      }));
}

/// None when the file needs no cleaning: it holds no marker, or holds options behind it.
std::optional<std::string> cleanedModprobeText(std::string_view text) {
  if (!contains(text, kMarker) || contains(text, kOptionsLineStart)) return std::nullopt;
  std::string cleaned;
  for (const std::string_view line : linesOf(text)) {
    if (!contains(line, kMarker)) cleaned += line;
  }
  return cleaned;
}

std::string modprobeText(std::span<const std::string_view> rows, bool hasMarker, std::string_view optionsLine) {
  std::string text;
  bool optionsPending = !optionsLine.empty();
  for (const std::string_view row : rows) {
    text += row;
    if (hasMarker && optionsPending && contains(row, kMarker)) {
      appendLine(text, optionsLine);
      optionsPending = false;
    }
  }
  if (!hasMarker) appendLine(text, std::string(kMarker) + '\n' + std::string(optionsLine));
  return text;
}

}  // namespace

RM_STATUS changeDriverConfFile(const FileChange& change, std::string* held) {
  std::error_code error;
  if (!std::filesystem::is_symlink(kDriverConfigPath, error)) return RM_STATUS_ERROR_DP_CONF_FILE_WRITE;
  return changeOptionFile({.path = kDriverConfigPath, .lockMode = kLockMode, .mustExist = true, .backup = ".old"},
                          change, held);
}

RM_STATUS GetDriverParamsGlobalLinuxV1(HBA_NAME wwpn, uint32_t* count) {
  return listGlobals(wwpn, readConfFile, valueInConfLine, *count);
}

RM_STATUS GetDriverParamsGlobalLinuxV2(HBA_NAME wwpn, uint32_t* count) {
  return listGlobals(wwpn, readModprobeFile, valueInModprobeLine, *count);
}

}  // namespace hbarm

using namespace hbarm;

char* LinuxReadConfFile(uint32_t* lineCount, uint32_t* width, RM_STATUS* status) {
  return readTable(readConfFile, 1, *lineCount, *width, *status);
}

RM_STATUS LinuxWriteConfFile(uint32_t lineCount, uint32_t width, const char* table) try {
  std::string text;
  for (const std::string_view row : rowsOf(table, lineCount, width)) text += row;
  return changeDriverConfFile(FileChange::toText(std::move(text)));
} catch (const std::exception&) {
  return RM_STATUS_ERROR_DP_CONF_FILE_WRITE;
}

RM_STATUS SdpLinuxPermGlobalV1(HBA_NAME wwpn, const char* change, uint32_t /*flags*/) try {
  CheckedChange checked;
  if (const RM_STATUS status = checkChange(DriverList(wwpn), textOrEmpty(change), checked)) return status;
  return editConfFile({withGlobalValue, checked});
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

RM_STATUS SdpLinuxPermSpecific(HBA_NAME wwpn, const char* change, uint32_t /*flags*/) try {
  CheckedChange checked;
  if (const RM_STATUS status = checkChange(DriverList(wwpn), textOrEmpty(change), checked)) return status;
  const auto board = fcBoardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;
  const std::string instanceKey = portOptionKey(adapters[*board].driverInstance, checked.name);
  return editConfFile({withPortValue, PortValue{checked, instanceKey}});
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

RM_STATUS getDriverParamFileType(uint32_t* type) try {
  *type = RM_MODPROBE_NONE;
  if (isOfType(kOwnModprobePath, S_IFREG)) {
    *type = RM_MODPROBE_OWN_FILE;
  } else if (isOfType(kSharedModprobePath, S_IFREG)) {
    *type = RM_MODPROBE_SHARED_FILE;
  } else if (isOfType(kModprobeFolder, S_IFDIR) &&
             // Another process may have just made it, and changed it too.
             changeSharedFile(kOwnModprobePath, DEFFILEMODE, [](std::string_view text) {
               return text.empty() ? FileEdit::replace(std::string(kModprobeHeader)) : FileEdit::keep();
             })) {
    *type = RM_MODPROBE_OWN_FILE;
  }
  return *type != RM_MODPROBE_NONE ? RM_STATUS_OK : RM_STATUS_ERROR;
} catch (const std::exception&) {
  return RM_STATUS_ERROR;
}

char* LinuxReadModprobeFile(uint32_t* lineCount, uint32_t* width, RM_STATUS* status) {
  constexpr size_t kRoomToGrow = 32;
  return readTable(readModprobeFile, kRoomToGrow, *lineCount, *width, *status);
}

RM_STATUS LinuxCleanupModprobeFile(const char* path) try {
  const SharedFile file{.path = std::string(textOrEmpty(path)),
                        .lockMode = kLockMode,
                        .mustExist = true,
                        .backup = kSharedModprobeBackup};
  const auto done = changeSharedFile(file, [](std::string_view text) {
    auto cleaned = cleanedModprobeText(text);
    return cleaned ? FileEdit::replace(std::move(*cleaned)) : FileEdit::keep();
  });
  return done ? RM_STATUS_OK : RM_STATUS_ERROR_DP_CONF_FILE_WRITE;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_DP_CONF_FILE_WRITE;
}

RM_STATUS LinuxWriteModprobeFile(uint32_t lineCount, uint32_t width, const char* table, uint32_t hasMarker,
                                 const char* optionsLine) try {
  std::string text = modprobeText(rowsOf(table, lineCount, width), hasMarker != 0, textOrEmpty(optionsLine));
  if (auto cleaned = cleanedModprobeText(text)) text = std::move(*cleaned);

  uint32_t type = RM_MODPROBE_NONE;
  if (getDriverParamFileType(&type) != RM_STATUS_OK) return RM_STATUS_ERROR_DP_CONF_FILE_OPEN;
  const bool own = type == RM_MODPROBE_OWN_FILE;
  const SharedFile file{.path = own ? kOwnModprobePath : kSharedModprobePath,
                        .lockMode = kLockMode,
                        .mustExist = true,
                        .backup = own ? kOwnModprobeBackup : ".old"};
  const auto written = changeSharedFile(file, FileChange::toText(std::move(text)));
  return written ? RM_STATUS_OK : RM_STATUS_ERROR_DP_CONF_FILE_WRITE;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_DP_CONF_FILE_WRITE;
}

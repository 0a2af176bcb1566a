#include "runtime/settings/host_settings.h"

#include <hbarm/oob.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "base/text.h"
#include "runtime/files/other_users.h"
#include "runtime/files/text_lines.h"
#include "runtime/files/whole_files.h"
#include "runtime/log.h"
#include "runtime/settings/key_value_file.h"
#include "runtime/settings/repository.h"

namespace hbarm {
namespace {

constexpr RM_STATUS kFailed = RM_STATUS_ERROR_OPENING_RESOURCE;

/// A key of the repository configuration file.
struct Setting {
  const char* key;
  std::string_view fallback = "";  ///< Stored when the key has no value, unless it is empty itself.
  const char* mention = "";        ///< How the message about a failed read ends.
};

constexpr Setting kRepositoryDir{"RepositoryDir", "/tmp/RMRepository"};
constexpr Setting kLogFilePath{"LogFilePath", "/tmp/rm.log"};
constexpr Setting kConfFilePath{"ConfFilePath", kDefaultIniPath};
constexpr Setting kRemoteOperation{"ServerRemoteOperation", "disabled"};
constexpr Setting kManagementHost{"ManagementHost", "false", " for 'management_host' key"};
constexpr Setting kHostAddress{"MngmtHostIpAddress", "", " for MngmtHostIpAddress key"};
constexpr Setting kExclusive{"ExclusiveHostMgmnt", "false", " for 'exclusive' key"};

/// How the messages about a failed read and a failed write begin.
struct Caller {
  const char* reading;
  const char* writing = reading;
  const char* call = "call";
};

struct Stored {
  bool present;
  std::string value;
};

std::optional<Stored> lookUp(const Setting& setting, const Caller& caller) {
  // One with a default to store makes the file as it stores it, and only when it may take the lock at once.
  if (setting.fallback.empty()) createSettingsFile(kRepositoryConfigPath);
  char value[kPathSize];
  const RM_STATUS status = findKeyValue(kRepositoryConfigPath, setting.key, value, sizeof value);
  if (status == RM_STATUS_OK || status == RM_STATUS_ERROR_READING_RESOURCE)
    return Stored{status == RM_STATUS_OK, value};
  rm_printf("%s: %s to getKeyValue failed%s\n", caller.reading, caller.call, setting.mention);
  return std::nullopt;
}

std::optional<std::string> valueOf(const Setting& setting, const Caller& caller) {
  const auto stored = lookUp(setting, caller);
  if (!stored) return std::nullopt;
  if (!stored->value.empty() || setting.fallback.empty()) return stored->value;
  std::string value;
  if (settleKeyValue(kRepositoryConfigPath, setting.key, setting.fallback, Empty::IsNone, value) == RM_STATUS_OK) {
    return value;
  }
  rm_printf("%s: %s to setKeyValue failed\n", caller.writing, caller.call);
  return std::nullopt;
}

RM_STATUS getText(const Setting& setting, const Caller& caller, PathBuffer text) {
  const auto value = valueOf(setting, caller);
  if (!value) return kFailed;
  return copyText(text, *value) ? RM_STATUS_OK : RM_STATUS_ERROR_BUFFER_SIZE;
}

RM_STATUS set(const Setting& setting, const char* caller, std::string_view value) {
  const auto stored = lookUp(setting, {caller});
  if (!stored) return kFailed;
  // Another process may add the line meanwhile, and one line must stay.
  if (replaceKeyValue(kRepositoryConfigPath, setting.key, value) == RM_STATUS_OK) return RM_STATUS_OK;
  rm_printf("%s: call to %s failed\n", caller, stored->present ? "replaceKeyValue" : "setKeyValue");
  return kFailed;
}

const char* truthText(uint32_t mode) { return mode != 0 ? "true" : "false"; }

}  // namespace

RM_STATUS getRepository(PathBuffer directory) {
  if (IsReadOnlyFS()) return RM_STATUS_OK;
  const auto path = valueOf(kRepositoryDir, {__func__});
  if (!path) return kFailed;
  copyText(directory, *path);
  if (!valueOf({"LastFWDir", *path}, {.reading = __func__, .call = "2nd call"})) return kFailed;
  // A repository beyond a link that another user may have put on the way is not made; the import refuses it later.
  if (!makeFolder(*path, kSettingsMode) && errno != EEXIST && errno != ELOOP) {
    rm_printf("getRepository: call to mkdir failed. repository is <%s>\n", path->c_str());
    return kFailed;
  }
  copyText(directory, *path + '/');
  return RM_STATUS_OK;
}

RM_STATUS getLogFilePath(PathBuffer path) { return getText(kLogFilePath, {__func__, "getLogFileName"}, path); }

RM_STATUS getIniFilePath(PathBuffer path) { return getText(kConfFilePath, {__func__, "getIniFileName"}, path); }

RM_STATUS getServerOperatingMode(uint32_t* mode) {
  const auto value = valueOf(kRemoteOperation, {__func__});
  *mode = value == "enabled";
  return value ? RM_STATUS_OK : kFailed;
}

RM_STATUS getManagementHostMode(uint32_t* mode) {
  const auto value = valueOf(kManagementHost, {__func__});
  *mode = value && *value != "false";
  return value ? RM_STATUS_OK : kFailed;
}

RM_STATUS setManagementHostMode(const uint32_t* mode) {
  return set({.key = kManagementHost.key, .mention = " for 'management host' key"}, __func__, truthText(*mode));
}

RM_STATUS getExclusiveHostMgmnt(uint32_t* mode) {
  const auto value = valueOf(kExclusive, {__func__});
  *mode = value == "true";
  return value ? RM_STATUS_OK : kFailed;
}

RM_STATUS setExclusiveHostMgmnt(const uint32_t* mode) { return set(kExclusive, __func__, truthText(*mode)); }

RM_STATUS getMgmntHostIpAddress(PathBuffer address) {
  copyText(address, "");
  return getText(kHostAddress, {__func__}, address);
}

RM_STATUS setMgmntHostIpAddress(std::string_view address) {
  if (address.size() > kPathSize) {
    rm_printf("setMgmntHostIpAddress: ip address passed in = %s is too long.\n", std::string(address).c_str());
    return kFailed;
  }
  return set(kHostAddress, __func__, address);
}

RM_STATUS getTcpPortNumber(uint16_t* port) {
  constexpr size_t kLongestLine = 255;

  *port = OOB_DEFAULT_PORT;
  const auto contents = readWholeFile(kDiscoveryConfigPath);
  if (!contents) {
    rm_printf("\ngetTcpPortNumber: error on OPEN of %s file.\n", kDiscoveryConfigPath);
    return RM_STATUS_ERROR_FILE_NOT_FOUND;
  }
  RM_STATUS status = RM_STATUS_ERROR_READING_RESOURCE;
  for (const std::string_view line : linesOf(*contents, kLongestLine)) {
    if (!contains(line, "TcpSocketPortNumber")) continue;
    status = RM_STATUS_OK;
    const auto pieces = tokensOf(line, ":");
    if (pieces.size() < 2) continue;
    const long number = std::strtol(std::string(pieces[1]).c_str(), nullptr, 0);
    if (number != 0 && (number < kFirstUnprivilegedPort || number > UINT16_MAX)) {
      rm_printf("Port number must be greater than 1023 and less than 65536.\n");
      return RM_STATUS_ERROR_BAD_TCP_PORT;
    }
    *port = static_cast<uint16_t>(number);
  }
  return status;
}

}  // namespace hbarm

#include <hbarm/secure_management.h>

#include <mutex>

#include "base/text.h"
#include "runtime/log.h"
#include "runtime/settings/key_value_file.h"
#include "runtime/settings/paths.h"

uint32_t gSecureEnabled;
char g_userName[RM_USER_NAME_SIZE];
char g_passWord[RM_PASSWORD_SIZE];
uint32_t g_groupType;

namespace hbarm {
namespace {

constexpr std::string_view kModeKey = "SecureManagement";
constexpr std::string_view kGroupNames[] = {"qlxlocaluser", "qlxuser", "qlxlocaladmin", "qlxadmin"};

std::mutex stateLock;

RM_STATUS settingFailed(const char* call) {
  rm_printf("getServerSecurityMode: call to %s failed\n", call);
  return RM_STATUS_ERROR_OPENING_RESOURCE;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS getSecurityMode_Lin(uint32_t* mode) try {
  *mode = 0;
  createSettingsFile(kRepositoryConfigPath);
  char value[kPathSize];
  if (getKeyValue(kRepositoryConfigPath, kModeKey, value, sizeof value) != RM_STATUS_OK) {
    return settingFailed("getKeyValue");
  }
  std::string setting(textOf(value));
  if (setting.empty() &&
      settleKeyValue(kRepositoryConfigPath, kModeKey, "disabled", Empty::IsNone, setting) != RM_STATUS_OK) {
    return settingFailed("setKeyValue");
  }
  *mode = setting == "enabled";
  return RM_STATUS_OK;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_OPENING_RESOURCE;
}

RM_STATUS SM_Init() {
  const std::lock_guard lock(stateLock);
  seedRng();
  gSecureEnabled = 0;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t getSecureEnabled() {
  const std::lock_guard lock(stateLock);
  return gSecureEnabled != 0;
}

RM_STATUS SM_AuthenticateUser(const char* user, const char* password, uint32_t* group) {
  const std::string_view name = textOrEmpty(user);
  const size_t passwordLength = textOrEmpty(password).size();
  if (name.empty() || passwordLength == 0) return RM_STATUS_ERROR_BAD_CREDENTIALS;
  if (const RM_STATUS status = authenticateUser(user, password)) return status;
  if (name.size() >= sizeof g_userName || passwordLength >= sizeof g_passWord) return RM_STATUS_ERROR_BAD_CREDENTIALS;

  const std::lock_guard lock(stateLock);
  copyText(g_userName, name);
  const RM_STATUS status = getUserGroup(user, group);
  if (status == RM_STATUS_OK) g_groupType = *group;
  return status;
}

RM_STATUS authenticateUser(const char* /*user*/, const char* /*password*/) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

RM_STATUS getUserGroup(const char* /*user*/, uint32_t* /*group*/) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

RM_STATUS getNextGroupName(uint32_t index, char* name) {
  const size_t number = static_cast<uint8_t>(index);
  if (number < 1 || number > std::size(kGroupNames)) return RM_STATUS_ERROR;
  copyText({name, SM_GROUP_NAME_SIZE}, kGroupNames[number - 1]);
  return RM_STATUS_OK;
}

RM_STATUS SM_FormatSecurityClient(void* /*request*/, void* /*length*/, void* /*context*/) {
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS SM_EnforceSecurityServer(void* /*request*/, void* /*length*/) { return RM_STATUS_OK; }

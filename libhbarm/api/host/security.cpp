#include <hbarm/secure_management.h>

RM_STATUS RM_AuthenticateUser(const char* user, const char* password, uint32_t* group) {
  return SM_AuthenticateUser(user, password, group);
}

RM_STATUS RM_GetSecureMgmtConfig(uint32_t* enabled) {
  if (enabled == nullptr) return RM_STATUS_ERROR_ARG;
  *enabled = getSecureEnabled();
  return RM_STATUS_OK;
}

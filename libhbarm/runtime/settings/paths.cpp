#include "runtime/settings/paths.h"

#include "base/text.h"

namespace hbarm {

RM_STATUS GetAppInstallDirA(char* buffer, uint32_t /*size*/) {
  copyText({buffer, sizeof kInstallDir}, kInstallDir);
  return RM_STATUS_OK;
}

RM_STATUS GetAppInstallDirW(wchar_t* /*buffer*/, uint32_t /*size*/) { return RM_STATUS_ERROR_INSTALL_DIR_NOT_FOUND; }

}  // namespace hbarm

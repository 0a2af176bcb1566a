// What the rest of the library uses of the Linux drivers' option files: the global parameter lists of the two driver
// types, which fill gDriverParamsBuf1 as the others do, and the change of "/etc/tmfc.conf".
#pragma once

#include <hbarm/types.h>

#include "runtime/files.h"

namespace hbarm {

/// Changes "/etc/tmfc.conf", which must be a link, as a shared file: the change goes to the file that the link leads
/// to, so that it stays a link, and the text it replaces is kept first beside the link's target with ".old".
/// RM_STATUS_ERROR_DP_CONF_FILE_WRITE when it is no link or a write fails, RM_STATUS_ERROR_DP_CONF_FILE_OPEN when it
/// cannot be read; the file is then as it was.
RM_STATUS changeDriverConfFile(const FileChange& change);

RM_STATUS GetDriverParamsGlobalLinuxV1(HBA_NAME wwpn, uint32_t* count);
RM_STATUS GetDriverParamsGlobalLinuxV2(HBA_NAME wwpn, uint32_t* count);

}  // namespace hbarm

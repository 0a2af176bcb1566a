// From the agent's names for iSCSI functions, targets and sessions to their nodes.
#pragma once

#include <hbarm/mal/iscsi_targets.h>

namespace hbarm {

/// Whether the name is an iSCSI function's.
bool iSCSI_IsDravon(HBA_NAME name);

/// `logicalIndex` is an input too: see CvnGetCNATags.
RM_STATUS iSCSI_GetTags(HBA_NAME name, MAL_TAG* controller, MAL_TAG* function, MAL_TAG* logicalHba,
                        uint32_t* logicalIndex);

// How the agent names a target or a session is not defined on this platform: both answer RM_STATUS_ERROR_NOT_SUPPORTED.
RM_STATUS iSCSI_getTargetTag(MAL_TAG logicalHba, const void* target, MAL_TARGET_PROPERTIES* properties, MAL_TAG* tag);
RM_STATUS iSCSI_getSessionTag(MAL_TAG target, const void* session, MAL_SESSION_PROPERTIES* properties, MAL_TAG* tag);

}  // namespace hbarm

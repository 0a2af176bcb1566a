// What the NIC and iSCSI calls share: their log, and the way from a function's name to its nodes.
#pragma once

#include <hbarm/converged.h>
#include <hbarm/mal/tree.h>

namespace hbarm {

/// A new line of the process log, under LogBit::Qos.
[[gnu::format(printf, 1, 2)]] void iSCSI_WriteDebugLog(const char* format, ...);

/// What a lookup does not set stays the root.
struct FunctionTags {
  RM_STATUS lookUp(HBA_NAME name) { return CvnGetCNATags(name, &controller, &function, &logicalHba, &logicalIndex); }

  /// The same, but a name that can have no such tags is logged and gives RM_STATUS_ERROR_ILLEGAL_MAC. One that is
  /// merely unknown gives RM_STATUS_ERROR.
  RM_STATUS lookUpByMac(HBA_NAME name);

  MAL_TAG controller = MAL_ROOT_TAG;
  MAL_TAG function = MAL_ROOT_TAG;
  MAL_TAG logicalHba = MAL_ROOT_TAG;
  uint32_t logicalIndex = 0;
};

inline bool rulesOutTags(RM_STATUS lookup) {
  return lookup == RM_STATUS_ERROR_NOT_SUPPORTED || lookup == RM_STATUS_ERROR_ILLEGAL_INDEX;
}

}  // namespace hbarm

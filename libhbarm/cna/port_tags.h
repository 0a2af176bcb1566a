#pragma once

#include <hbarm/converged.h>
#include <hbarm/mal/tree.h>

namespace hbarm {

/// The nodes of a converged function's controller and physical port. Both are the root when the lookup fails.
struct PortTags {
  explicit PortTags(HBA_NAME name) : status(CvnGetCNAPortDiscoConfigTags(name, &controller, &port)) {}
  explicit operator bool() const { return status == RM_STATUS_OK; }

  MAL_TAG controller = MAL_ROOT_TAG;
  MAL_TAG port = MAL_ROOT_TAG;
  RM_STATUS status;
};

}  // namespace hbarm

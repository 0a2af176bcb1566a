#pragma once

#include <hbarm/status.h>

namespace hbarm {

/// What CRM_StatusString gives: empty for a status that has no text.
const char* statusText(RM_STATUS status);

}  // namespace hbarm

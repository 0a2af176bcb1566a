#pragma once

#include "platform/vmkmgmt.h"

namespace hlk {

/// Registers with the driver for the first user and counts every user. 0, or 1 when there is no driver to accept it.
int hlk_mgmt_init();

/// Null while nobody is registered.
extern MgmtHandle tmfc_mgmt_handle;

}  // namespace hlk

// Making a file that is not there yet, which lets in nobody whom its mode does not name.
#pragma once

#include <sys/types.h>

#include <string>

#include "base/file.h"

namespace hbarm {

/// Makes a file that is not there yet, never through a link at its name, open for `access` (O_RDONLY, O_WRONLY or
/// O_RDWR), with `mode` and without the ACL that its folder's default ACL would give it: what the libraries make lets
/// in nobody whom its mode does not name. Empty, with errno, when it cannot be made so; one that keeps that ACL is
/// removed again.
Descriptor makeNewFile(const std::string& name, int access, mode_t mode);

}  // namespace hbarm

// The host-wide settings. A getter that finds no value stores the default. A failure is printed on the console and
// reported as RM_STATUS_ERROR_OPENING_RESOURCE.
#pragma once

#include <span>
#include <string_view>

#include "runtime/settings/paths.h"

namespace hbarm {

using PathBuffer = std::span<char, kPathSize>;

/// The repository directory with a final '/'; creates it. On a read-only system it succeeds and writes nothing.
RM_STATUS getRepository(PathBuffer directory);
RM_STATUS getLogFilePath(PathBuffer path);
RM_STATUS getIniFilePath(PathBuffer path);

RM_STATUS getServerOperatingMode(uint32_t* mode);
RM_STATUS getManagementHostMode(uint32_t* mode);
RM_STATUS setManagementHostMode(const uint32_t* mode);
RM_STATUS getExclusiveHostMgmnt(uint32_t* mode);
RM_STATUS setExclusiveHostMgmnt(const uint32_t* mode);

/// Empty when none is set.
RM_STATUS getMgmntHostIpAddress(PathBuffer address);
RM_STATUS setMgmntHostIpAddress(std::string_view address);

inline constexpr uint16_t kFirstUnprivilegedPort = 1024;

/// The port of the out-of-band transport. It is OOB_DEFAULT_PORT when the file is missing
/// (RM_STATUS_ERROR_FILE_NOT_FOUND) or names none (RM_STATUS_ERROR_READING_RESOURCE). RM_STATUS_ERROR_BAD_TCP_PORT for
/// a privileged or impossible one.
RM_STATUS getTcpPortNumber(uint16_t* port);

}  // namespace hbarm

// Where the files of dumps and firmware logs go, and what they are called.
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

#include <ctime>
#include <string>
#include <string_view>

namespace hbarm {

inline constexpr std::string_view kNoSerialNumber = "NO_SERIAL_NUM";

/// A serial number comes from the adapter, and goes into paths and into the patterns that files are deleted by. One
/// that is empty, or holds anything but letters, digits, '-' and '+', becomes kNoSerialNumber.
std::string serialForFileName(std::string_view serial);

// The ids in the names of dump files: a port's name in hexadecimal, or one of the two serial numbers under that rule.
std::string portDumpId(const HBA_NAME& wwpn);
std::string vpdDumpId(const HBA_NAME& wwpn);
std::string convergedDumpId(const HBA_NAME& function);

/// "host_id"
std::string hostAndId(std::string_view id);

/// Empty, with status 0, when there is no configuration file.
RM_STATUS readDumpDirectory(std::string& directory);

/// Also creates it. RM_STATUS_ERROR when it is empty, RM_STATUS_ERROR_CREATE_DUMP_FILE when it cannot be made.
RM_STATUS prepareDumpDirectory(std::string& directory);

/// "directory/host_id_stamp"
std::string dumpSetBase(const std::string& directory, std::string_view id, std::time_t moment);

/// ".txt" for RM_DUMP_FILE_TXT, and so on; empty for an unknown kind.
std::string_view extensionOf(uint32_t fileKind);

}  // namespace hbarm

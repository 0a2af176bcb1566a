// Where the library keeps its files on the host.
#pragma once

#include <hbarm/status.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace hbarm {

/// The size of the path buffers that the library and the agent pass around.
inline constexpr size_t kPathSize = 256;

inline constexpr char kInstallDir[] = "/etc/cim/vorkad/";
inline constexpr char kRepositoryConfigPath[] = "/etc/cim/vorkad/vorkadRMConfig";
inline constexpr char kDiscoveryConfigPath[] = "/etc/cim/vorkad/vorkadDiscConfig";
inline constexpr char kDefaultIniPath[] = "/etc/cim/vorkad/rm.conf";
inline constexpr char kDriverConfigPath[] = "/etc/tmfc.conf";

/// Of settings files, less the umask: root writes them, and root's group may read them and, where the umask leaves it
/// the bit, edit them too. Each one's lock gets the same mode, though the libraries change the files only as root:
/// another user's change can neither keep root's owner nor take root's lock. The repository directory is made with it
/// as well, without a search bit: the libraries run as root, whom no bit holds back.
inline constexpr mode_t kSettingsMode = 0660;

/// Copies kInstallDir. The buffer must hold 17 bytes, whatever `size` says.
RM_STATUS GetAppInstallDirA(char* buffer, uint32_t size);
/// There are no wide paths on this platform: RM_STATUS_ERROR_INSTALL_DIR_NOT_FOUND.
RM_STATUS GetAppInstallDirW(wchar_t* buffer, uint32_t size);

}  // namespace hbarm

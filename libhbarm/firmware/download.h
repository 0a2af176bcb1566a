// The way in for every firmware download and adapter reset.
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

#include <cstdio>

namespace hbarm {

/// Locks the adapter, writes the file, resets as needed and reports in the system log. See LRM_DownloadFirmware.
RM_STATUS RMDL_DownloadFirmware(const HBA_NAME& wwpn, const char* fileName);

/// Takes the port's long-task lock and resets its adapter.
RM_STATUS RMDL_ResetHBA(const HBA_NAME& wwpn, uint32_t controlWord);

struct RM_DOWNLOAD_REQUEST {
  const char* fileName;
  uint32_t board;
  std::FILE* image;  ///< Opened from the file name before any lock was taken; none when it could not be.
};

/// One download with its reset. The caller holds whatever lock the board needs.
RM_STATUS RMDL_Download(const RM_DOWNLOAD_REQUEST& request);

struct RM_RESET_REQUEST {
  uint32_t board;
  uint32_t controlWord;  ///< Every value gives the same reset.
};

/// The caller holds a lock of the board. RM_STATUS_ERROR when the reset fails.
RM_STATUS RMDL_Reset(const RM_RESET_REQUEST& request);

}  // namespace hbarm

// The sentences with which the system log records each download.
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

#include <cstdio>
#include <optional>
#include <string>

#include "firmware/image/file_names.h"

namespace hbarm {

/// Each part that a file updates gets a sentence of its own.
struct UpdatedParts {
  bool firmware = false;
  bool bootCode = false;
};

/// Finds out what a file for an adapter before SLI-4 updates. Only ALL files and boot BIOS programs count.
/// `image` is the file opened from `fileName`, none when it could not be.
uint32_t LegacyDownloadLog(const char* fileName, std::FILE* image, FileKind& kind, UpdatedParts& parts);

struct AdapterVersions {
  std::string firmware = "n/a";
  std::string bootCode = "n/a";
};

/// What a converged function runs.
AdapterVersions convergedVersions(const HBA_NAME& name);

/// None when the HBA API does not know the port.
std::optional<AdapterVersions> portVersions(const HBA_NAME& wwpn);

/// How an adapter gets its firmware, which also decides how it is locked.
enum class AdapterClass { Classic, FlashFileSystem, Converged };

struct DownloadOutcome {
  HBA_NAME wwpn;
  const char* fileName;
  std::FILE* image = nullptr;  ///< What was read for the download.
  AdapterClass adapterClass;
  AdapterVersions before;
  RM_STATUS status = RM_STATUS_ERROR_BUSY;
  bool secureFirmwareDisabled = false;
};

/// Asks the adapter for its new versions, so the caller must have let go of its lock.
void logOutcome(const DownloadOutcome& outcome);

/// For a port that supports secure firmware. The answer goes into the process log too.
bool secureFirmwareIsDisabled(uint32_t board);

}  // namespace hbarm

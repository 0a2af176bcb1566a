// Sending one PRG image. The download is relative because the adapter chooses its place in the flash.
#pragma once

#include <hbarm/firmware.h>

#include "firmware/flash/program_list.h"
#include "firmware/image/image_file.h"

namespace hbarm {

/// What the steps of one file's download collect for its end.
struct DownloadNotes {
  ProgramList programs;  ///< Those that came out of DWC areas.
  bool zeroize = false;
};

struct RelativeOptions {
  /// For one of a DWC area's programs: the record that collects them, in place of the adapter's.
  RM_WAKEUP_REGION* chain = nullptr;
  /// False: check, authenticate and record the program, but do not send it.
  bool programming = true;
};

struct RelativeResult {
  uint32_t status;
  /// The header was sound and the program is meant for this adapter, so a failure is not just somebody else's program.
  bool suited;
};

/// Checks the image at the file's position, writes it and records it in the wakeup parameters. Besides the RM_RAW_
/// codes it fails with RM_STATUS_ERROR_NO_FLASH_SPACE, the adapter's signature status, or a mailbox's result.
RelativeResult StartRelativeDownload(uint32_t board, ImageFile& file, RelativeOptions options, DownloadNotes& notes);

}  // namespace hbarm

// Absolute images for the 2 MB flash layout, where the adapter erases and fills each load area itself.
#pragma once

#include "firmware/flash/relative_download.h"
#include "firmware/image/absolute_image.h"

namespace hbarm {

/// Checks the file, writes its areas, then the wakeup parameters, and last deletes the programs that it superseded.
uint32_t StartAbsDownload2Mb(uint32_t board, FileKind kind, ImageFile& file, ChecksumType type, DownloadNotes& notes);

/// One file on its way to one board.
struct AreaDownload {
  uint32_t board;
  FileKind kind;
  ImageFile& file;
  ChecksumType checksumType;
  DownloadNotes& notes;
  RM_WAKEUP_REGION wakeup{};  ///< What the board is to start with afterwards.
  /// A DWC area goes out program by program, beside the old ones. Otherwise it goes out whole, over them.
  bool robust = true;
};

uint32_t ProcessLoadAreaAbs2Mb(AreaDownload& download, uint64_t areaOffset);

/// Downloads those programs of the DWC area, whose header the file stands behind, that are meant for the board.
uint32_t ProcessDWCviaPRGs(AreaDownload& download, bool programming);

/// 0 when an AWC area for `imageFamily` may be left out on a board that already runs its version, otherwise 1.
uint32_t SkipAWC(uint32_t board, uint32_t imageFamily);

}  // namespace hbarm

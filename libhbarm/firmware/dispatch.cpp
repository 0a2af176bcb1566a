#include "firmware/dispatch.h"

#include <hbarm/converged.h>

#include "adapter/identification.h"
#include "adapter/mailbox/load_list.h"
#include "base/file.h"
#include "base/status_map.h"
#include "firmware/checks/converged_image.h"
#include "firmware/flash/absolute_download.h"
#include "firmware/flash/area_download.h"
#include "firmware/flash/download_keys.h"
#include "firmware/flash/flash_mailbox.h"
#include "firmware/flash_files.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/port_queries.h"

namespace hbarm {
namespace {

constexpr StatusMap kCondensed{{RM_STATUS_ERROR_NO_FLASH_SPACE, RM_RAW_NO_FLASH_SPACE},
                               {flash::MBXERR_SEC_DIGITAL_SIGNATURE_CHECK_FAILED, RM_RAW_SIGNATURE_CHECK_FAILED},
                               {RM_STATUS_AUTH_STATUS_GENERAL_ERROR, RM_RAW_NOT_SIGNED},
                               {RM_STATUS_ERROR_SIGNATURE_MISSING_OR_WRONG, RM_RAW_NOT_SIGNED}};

/// A failure that may go away when programs are deleted.
struct Remediable {
  const char* name = nullptr;
  uint32_t retries = 0;
};

Remediable remedyFor(uint32_t status) {
  switch (status) {
    case RM_STATUS_ERROR_NO_FLASH_SPACE:
    case RM_RAW_NO_FLASH_SPACE: return {"NO_FLASH_AVAIL_ERROR", 1};
    case flash::MBXERR_SEC_DIGITAL_SIGNATURE_CHECK_FAILED: return {"SEC_DIGITAL_SIGNATURE_CHECK_FAILED", 3};
    default: return {};
  }
}

/// The first failure sets the number of rounds. `retry` gets the status so far and gives the new one.
template <class Retry>
uint32_t retrying(uint32_t status, const char* remedy, Retry retry) {
  for (uint32_t rounds = remedyFor(status).retries; rounds > 0 && remedyFor(status).retries > 0; --rounds) {
    traceText(LogBit::Commands, "\n[UpdateTarvinFirmware] !!!!%s!!! Calling %s()...\n\n", remedyFor(status).name,
              remedy);
    status = retry(status);
  }
  return status;
}

uint32_t downloadAbsolute(uint32_t board, const char* fileName, ImageFile& file, DownloadNotes& notes) {
  const ChecksumType type = GetFileChecksumType(fileName);
  if (!familyHasExpansionRom(AdapterFamily(board))) return StartAbsDownload(board, file, type);
  const FileKind kind = kindByEnding(fileName);
  return retrying(StartAbsDownload2Mb(board, kind, file, type, notes), "CleanFlash", [&](uint32_t status) {
    file.rewind();
    notes.programs = {};
    if (CleanFlash(board) != RM_STATUS_OK) return status;
    traceText(LogBit::Commands, "\n[UpdateTarvinFirmware] Retry StartAbsDownload2Mb()...\n\n");
    return StartAbsDownload2Mb(board, kind, file, type, notes);
  });
}

uint32_t downloadRelative(uint32_t board, std::FILE* stream, DownloadNotes& notes) {
  ImageFile file(stream);
  return retrying(StartRelativeDownload(board, file, {}, notes).status, "DeleteImageType", [&](uint32_t /*status*/) {
    RM_PROG_ID program{};
    if (ImageFile(stream, ImageFile::Order::AlwaysReversed).readAt(offsetof(PrgHeader, id), program.word0) !=
        RM_STATUS_OK) {
      return RM_RAW_FILE_READ;
    }
    file.rewind();
    DeleteImageType(board, programType(program));
    return StartRelativeDownload(board, file, {}, notes).status;
  });
}

uint32_t refuseFile(int reason, const char* fileName) {
  traceText(LogBit::Commands, "\n[UpdateTarvinFirmware] OPEN_FILE_ERROR#%d. filename: %s\n", reason, fileName);
  return RM_RAW_FILE_OPEN;
}

/// Whatever its name, the file's first word tells a PRG from an absolute image.
uint32_t downloadByContent(uint32_t board, const char* fileName, std::FILE* image) {
  if (image == nullptr) return refuseFile(2, fileName);
  ImageFile file(image);
  uint32_t firstWord = 0;
  if (file.read(firstWord) != RM_STATUS_OK) return RM_RAW_FILE_READ;
  file.rewind();
  DownloadNotes notes;
  const uint32_t status = firstWord == NOP_IMAGE_TYPE ? downloadAbsolute(board, fileName, file, notes)
                                                      : downloadRelative(board, image, notes);
  return status == RM_STATUS_OK && notes.zeroize ? ZeroizeSecurityData(board) : kCondensed(status);
}

bool hasFlashFileSystem(uint32_t board) {
  return isBrevikFC(board) || isFennix(board) || (isBrevikFCoEUsingBoardNum(board) && !CvnIsFCoEMapped(board));
}

}  // namespace

uint32_t UpdateTarvinFirmware(uint32_t board, const char* fileName, std::FILE* image) {
  if (!isUsableImageName(fileName)) return refuseFile(1, fileName);
  if (image != nullptr) std::rewind(image);
  const FileKind kind = kindByEnding(fileName);
  if (kind == FileKind::Grp && hasFlashFileSystem(board)) return FFS_DownloadFirmware(board, image, fileName);
  if (IsDravonUsingBoardNum(board) && kind == (isBrevikCnaUsingBoardNum(board) ? FileKind::Grp : FileKind::Ufi)) {
    return DownloadCNAFirmware(board, fileName);
  }
  return downloadByContent(board, fileName, image);
}

uint32_t DownloadCNAFirmware(uint32_t board, const char* fileName) {
  const auto tracing = [](const char* step, uint32_t status) {
    if (status != RM_STATUS_OK) traceText(LogBit::Commands, "\n[DownloadCNAFirmware] %s: %d\n", step, status);
    return status;
  };
  uint32_t adapterTag = 0;
  uint32_t portTag = 0;
  if (const uint32_t status = CvnGetCNAPortDiscoConfigTagsByBoardNum(board, &adapterTag, &portTag)) {
    return tracing("CvnGetCNAPortDiscoConfigTagsByBoardNum failed", status);
  }
  PciIds ids;
  if (const uint32_t status = GetPciIds(board, ids)) return tracing("CvnGetPciIds failed", status);
  const uint32_t status =
      DownloadCNAImage({adapterTag, fileName, ids.device, ids.vendor, ids.subsystem, ids.subsystemVendor}, 0);
  return tracing(status == RM_STATUS_ERROR_REBOOT_REQUIRED ? "DownloadCNAImage succeeded" : "DownloadCNAImage failed",
                 status);
}

}  // namespace hbarm

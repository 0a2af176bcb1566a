#include "firmware/flash/area_download.h"

#include <cstring>

#include "adapter/mailbox/board_control.h"
#include "adapter/mailbox/commands.h"
#include "adapter/mailbox/wakeup.h"
#include "firmware/checks/area_checks.h"
#include "firmware/checks/boot_image.h"
#include "firmware/flash/board_target.h"
#include "firmware/flash/download_keys.h"
#include "firmware/flash/expansion_rom.h"
#include "firmware/flash/flash_mailbox.h"
#include "runtime/identity/device_ids.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

/// Where adapter memory holds the version word of the AWC area that runs.
constexpr uint32_t kAwcVersionAddress = 0x1F0;

enum AreaStep : uint8_t { kStartErase = 1, kContinueErase = 2, kDownload = 3, kEndDownload = 4 };
enum AreaProgress : uint8_t { kEraseComplete = 2, kReadyForData = 3, kDownloadComplete = 4 };

/// The load-area conversation. Each answer tells how far the adapter is, and at which address it goes on.
class AreaWriter {
 public:
  AreaWriter(uint32_t board, const AifHeader& header) : board_(board), header_(header), address_(header.imagebase) {}

  uint32_t erase() {
    if (const uint32_t status = sendErase(kStartErase, "StartFlashErase")) return status;
    for (uint32_t poll = 0; progress_ != kEraseComplete; ++poll) {
      if (poll == flash::kMostPolls) return RM_RAW_NO_PROGRESS;
      if (const uint32_t status = sendErase(kContinueErase, "ContinueFlashErase,")) return status;
    }
    return RM_STATUS_OK;
  }

  uint32_t program(ImageFile& file) {
    address_ = header_.imagebase;
    progress_ = kDownloadComplete;
    const uint32_t status = flash::sendPieces(file, header_.dataSize(), [this](const flash::Piece& piece) {
      return piece.offset == 0 ? sendFirst(piece) : sendLater(piece);
    });
    return status == RM_STATUS_OK && progress_ != kDownloadComplete ? RM_RAW_NO_PROGRESS : status;
  }

 private:
  uint32_t sendErase(AreaStep step, const char* title) {
    RM_MAILBOX mailbox(MBX_LOAD_AREA);
    mailbox.setU8(flash::kFlagsAt, flash::kUpdateFlash | flash::kErase).setU32(flash::kLengthAt, header_.Area_Size);
    return send(mailbox, step, flash::kEraseReplyBytes, title);
  }

  uint32_t sendFirst(const flash::Piece& piece) {
    RM_MAILBOX mailbox = piece.request(MBX_LOAD_AREA, 0);
    return send(mailbox, kDownload, HLK_MBOX_REPLY_BYTES, "1st CmdDownload,");
  }

  uint32_t sendLater(const flash::Piece& piece) {
    // An adapter may have all that it wants before the data ends.
    if (progress_ != kReadyForData) return RM_STATUS_OK;
    if (address_ != header_.imagebase + piece.offset) rm_printf("Next Address Mismatched!!!\n");
    RM_MAILBOX mailbox = piece.request(MBX_LOAD_AREA, piece.endFlag());
    const uint32_t status = piece.last ? send(mailbox, kEndDownload, HLK_MBOX_REPLY_BYTES, "CmdEndDownload,")
                                       : send(mailbox, kDownload, HLK_MBOX_REPLY_BYTES, "CmdDownload,");
    return flash::unlessSignatureFailed(status, mailbox);
  }

  uint32_t send(RM_MAILBOX& mailbox, AreaStep step, uint32_t replyBytes, const char* title) {
    mailbox.setU8(flash::kStepAt, step).setU8(flash::kAreaAt, static_cast<uint8_t>(header_.exit_swi));
    mailbox.setU32(flash::kAddressAt, address_);
    if (const uint32_t status = sendMailbox(board_, mailbox, replyBytes)) {
      traceText(LogBit::Commands, "\nProcessLoadAreaAbs2Mb - %s Error (%04x)", title, mailbox.mbxStatus());
      return status;
    }
    progress_ = mailbox.u8(flash::kProgressAt);
    address_ = mailbox.u32(flash::kAddressAt);
    return RM_STATUS_OK;
  }

  uint32_t board_;
  const AifHeader& header_;
  uint32_t address_;
  uint8_t progress_ = 0;
};

uint32_t findWhetherCurrent(AreaDownload& download, const AifHeader& awc, bool& current) {
  uint32_t running = 0;
  if (DumpMemory(download.board, {&running, 1}, kAwcVersionAddress) != RM_STATUS_OK) return RM_RAW_VERSION_UNREADABLE;
  if (running != awc.AVersion) return RM_STATUS_OK;
  return download.file.keepingPosition([&] {
    current = SkipAWC(download.board, GetAbsImageType(download.file)) == 0;
    return RM_STATUS_OK;
  });
}

uint32_t tracingUnsigned(uint32_t status, const char* kind, const AifHeader& header) {
  if (status != RM_STATUS_OK) traceUnsignedArea("ProcessLoadAreaAbs2Mb", kind, header);
  return status;
}

/// What must hold before an area is erased.
uint32_t admitArea(AreaDownload& download, const AifHeader& header) {
  const bool nordel = AdapterFamily(download.board) == device::kNordel;
  ImageFile& file = download.file;
  bool& zeroize = download.notes.zeroize;
  switch (header.zinit_br) {
    case FILE_TYPE_AWC:
      return nordel ? tracingUnsigned(AuthenticateAWC(download.board, file, header, zeroize), "AWC", header)
                    : RM_STATUS_OK;
    case FILE_TYPE_DWC: return nordel ? ProcessDWCviaPRGs(download, /*programming=*/false) : RM_STATUS_OK;
    case FILE_TYPE_BWC: return nordel ? ValidateUlmarOrNordelBootProgId(file, device::kNordel) : RM_STATUS_OK;
    case FILE_TYPE_FWC:
      return nordel ? tracingUnsigned(AuthenticateFWC(download.board, file, zeroize), "FWC", header) : RM_STATUS_OK;
    default: return RM_STATUS_ERROR_ILLEGAL_INDEX;
  }
}

uint32_t writeArea(AreaDownload& download, uint64_t offset, const AifHeader& header) {
  if (const uint32_t status = enterAreaData(download.file, offset, header, download.checksumType)) return status;
  if (GetAdapterState(download.board) != kAdapterMailboxOnly) GetAdapterState(download.board);
  AreaWriter writer(download.board, header);
  if (const uint32_t status = writer.erase()) return status;
  if (const uint32_t status = writer.program(download.file)) return status;
  if (header.zinit_br == FILE_TYPE_BWC) BuildWakeupParms2Mb_BWC(download.board, download.kind, header, download.wakeup);
  return RM_STATUS_OK;
}

uint32_t checkFile(const AreaDownload& download) {
  const BoardTarget target(download.board);
  traceText(LogBit::Commands, "\n[StartAbsDownload2Mb] Calling CheckImbrelImageFile...\n");
  KindReport report{};
  VpdVerdict verdict{};
  return CheckImbrelImageFile(target, download.kind, download.file, download.checksumType, report, verdict);
}

/// Large programs leave a Nordel flash no room for the new ones beside them.
void chooseMethod(AreaDownload& download) {
  const RM_WAKEUP_REGION old = download.wakeup;
  const bool bringsPrograms = download.kind == FileKind::All || download.kind == FileKind::Dwc;
  const bool crowded = IsLargeSizeNordelDwcPrg(old.initial_prog_id) || IsLargeSizeNordelDwcPrg(old.sli2_prog_id) ||
                       IsLargeSizeNordelDwcPrg(old.sli3_prog_id);
  if (AdapterFamily(download.board) != device::kNordel || !bringsPrograms || !crowded) return;
  download.robust = false;
  download.wakeup = {.boot_bios_wd = old.boot_bios_wd, .EROM_prog_wd = old.EROM_prog_wd};
  traceText(LogBit::Commands, "[StartAbsDownload2Mb] non-robust download. Reseting WakeUps (before downloading)\n");
}

uint32_t downloadAreas(AreaDownload& download) {
  AreaWalk areas(download.file, download.checksumType);
  while (areas.next()) {
    if (const uint32_t status = ProcessLoadAreaAbs2Mb(download, areas.offset())) {
      rm_printf("Error %08x\n", status);
      return status;
    }
    if (download.file.checkLength(areas.covered() + 1) == RM_RAW_FILE_END) GetAdapterState(download.board);
  }
  return areas.failed() ? RM_RAW_FILE_READ : RM_STATUS_OK;
}

void traceWakeup(const char* title, const RM_WAKEUP_REGION& wakeup) {
  const auto traceSlot = [](const char* name, const RM_PROG_ID& id) {
    traceText(LogBit::Commands, "%s: 0x%x  0x%x\n", name, id.word0, id.word1);
  };
  traceText(LogBit::Commands, "%s:\n", title);
  traceSlot("Initial", wakeup.initial_prog_id);
  traceSlot("B. Bios", wakeup.boot_bios_wd);
  traceSlot("SLI-1", wakeup.sli1_prog_id);
  traceSlot("SLI-2", wakeup.sli2_prog_id);
  traceSlot("SLI-3", wakeup.sli3_prog_id);
  traceSlot("eROM", wakeup.EROM_prog_wd);
}

uint32_t switchWakeup(const AreaDownload& download, const RM_WAKEUP_REGION& old) {
  traceText(LogBit::Commands, "Old and New Wakeups are DIFFERENT !!!\n");
  traceWakeup("OLD", old);
  traceWakeup("\nNEW", download.wakeup);
  const uint32_t status = UpdateAbsWakeupParms(download.board, download.wakeup);
  if (status != RM_STATUS_OK) traceText(LogBit::Commands, "Update Wakeup Parameters Error %08x\n", status);
  return status;
}

void traceStep(const char* text) { traceText(LogBit::Commands, "[StartAbsDownload2Mb] %s\n", text); }

void deleteSuperseded(const AreaDownload& download, bool wakeupChanged) {
  const ProgramList& programs = download.notes.programs;
  if (programs.ids().empty() || !wakeupChanged) {
    traceStep("WAKEUPs ARE THE SAME (after downloading). Skipping DeleteOldPRGs()...");
  } else if (!download.robust) {
    traceStep("non-robust download.  Skipping DeleteOldPRGs()...");
  } else if (programs.overflowed()) {
    // A new program that the list had no room for would be taken for an old one.
    traceStep("More programs than the keep list holds.  Skipping DeleteOldPRGs()...");
  } else {
    traceStep("WAKEUPs has changed (after downloading). Calling DeleteOldPRGs()...");
    DeleteOldPRGs(download.board, programs.ids());
  }
}

}  // namespace

uint32_t SkipAWC(uint32_t board, uint32_t imageFamily) {
  const FamilyRules& rules = rulesOf(AdapterFamily(board));
  if (!rules.hasLoadAreas() || rules.awc.imageFamily != imageFamily || rules.currentAwc == CurrentAwc::Written)
    return 1;
  if (rules.currentAwc == CurrentAwc::Skipped) rm_printf("AWC in ALL with same Version, same ID: Skip!!!");
  return 0;
}

uint32_t ProcessLoadAreaAbs2Mb(AreaDownload& download, uint64_t areaOffset) {
  AifHeader header{};
  if (const uint32_t status = readAreaHeader(download.file, areaOffset, download.checksumType, header)) return status;
  if (header.zinit_br == FILE_TYPE_DWC && download.robust) return ProcessDWCviaPRGs(download, /*programming=*/true);
  if (header.zinit_br == FILE_TYPE_AWC && download.kind == FileKind::All) {
    bool current = false;
    const uint32_t status = findWhetherCurrent(download, header, current);
    if (status != RM_STATUS_OK || current) return status;
  }
  if (const uint32_t status = admitArea(download, header)) return status;
  return writeArea(download, areaOffset, header);
}

uint32_t StartAbsDownload2Mb(uint32_t board, FileKind kind, ImageFile& file, ChecksumType type, DownloadNotes& notes) {
  AreaDownload download{.board = board, .kind = kind, .file = file, .checksumType = type, .notes = notes};
  if (const uint32_t status = checkFile(download)) return status;
  if (ReadWakeupParms(board, download.wakeup) != RM_STATUS_OK) return RM_RAW_MAILBOX_FAILED;
  const RM_WAKEUP_REGION old = download.wakeup;
  traceStep("Read Wakeup successful. Creating a copy of WakeUps (before downloading)");
  chooseMethod(download);
  if (const uint32_t status = downloadAreas(download)) return status;

  const bool wakeupChanged = std::memcmp(&download.wakeup, &old, sizeof old) != 0;
  if (!wakeupChanged) {
    traceStep("WAKEUPs ARE THE SAME (after downloading). Skipping UpdateAbsWakeupParams()");
  } else if (const uint32_t status = switchWakeup(download, old)) {
    return status;
  }
  deleteSuperseded(download, wakeupChanged);
  return RM_STATUS_OK;
}

}  // namespace hbarm

#include "firmware/flash/expansion_rom.h"

#include "adapter/mailbox/wakeup.h"
#include "firmware/flash/flash_mailbox.h"
#include "firmware/flash/program_list.h"
#include "firmware/image/image_wakeup.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

enum RomStep : uint8_t { kStartErase = 8, kContinueErase = 9, kCopy = 10 };
enum RomProgress : uint8_t { EROM_RSP_ERASE_STARTED = 8, EROM_RSP_ERASE_COMPLETE = 9, EROM_RSP_COPY_DONE = 11 };

constexpr uint32_t kMaintainingSelector = 1;

class RomLoad {
 public:
  RomLoad(uint32_t board, const RM_PROG_ID& program) : board_(board), program_(program) {}

  uint32_t run() {
    if (const uint32_t status = send(kStartErase)) return status;
    if (progress_ == EROM_RSP_COPY_DONE) {
      traceText(LogBit::Commands, "[processLoadExpRom] progress == EROM_RSP_COPY_DONE\n");
      return RM_STATUS_OK;
    }
    if (progress_ != EROM_RSP_ERASE_STARTED) {
      traceText(LogBit::Commands, "progress != EROM_RSP_ERASE_STARTED\n");
      return RM_RAW_NO_PROGRESS;
    }
    if (const uint32_t status = repeat(kContinueErase, EROM_RSP_ERASE_COMPLETE, "EROM_RSP_ERASE_COMPLETE"))
      return status;
    return repeat(kCopy, EROM_RSP_COPY_DONE, "EROM_RSP_COPY_DONE");
  }

 private:
  uint32_t send(RomStep step) {
    RM_MAILBOX mailbox(MBX_LOAD_EXP_ROM);
    mailbox.setU8(flash::kStepAt, step).setU32(flash::kAddressAt, continuation_);
    mailbox.put(flash::kProgramIdAt, bytesOf(program_));
    const uint32_t status =
        sendMailbox(board_, mailbox, step == kContinueErase ? flash::kEraseReplyBytes : HLK_MBOX_REPLY_BYTES);
    traceAnswer(status, mailbox);
    progress_ = mailbox.u8(flash::kProgressAt);
    continuation_ = mailbox.u32(flash::kAddressAt);
    return status;
  }

  void traceAnswer(uint32_t status, const RM_MAILBOX& mailbox) const {
    const auto program = mailbox.reader(flash::kProgramIdAt).read<RM_PROG_ID>();
    traceLine(LogBit::Commands,
              "\n[processLoadExpRom] IssueMboxWithRetry (Board %d): returnStat %d, mbxComand= 0x%x, mbxStatus=0x%x",
              board_, status, mailbox.mbxCommand(), mailbox.mbxStatus());
    traceLine(LogBit::Commands, "    EROM_prog_id [0]: 0x%x", program.word0);
    traceLine(LogBit::Commands, "    EROM_prog_id [1]: 0x%x", program.word1);
  }

  uint32_t repeat(RomStep step, RomProgress goal, const char* goalName) {
    for (uint32_t poll = 0; progress_ != goal; ++poll) {
      if (poll == flash::kMostPolls) return RM_RAW_NO_PROGRESS;
      traceText(LogBit::Commands, "progress != %s\n", goalName);
      if (const uint32_t status = send(step)) return status;
    }
    return RM_STATUS_OK;
  }

  uint32_t board_;
  RM_PROG_ID program_;
  uint8_t progress_ = 0;
  uint32_t continuation_ = 0;
};

std::optional<RM_PROG_ID> romProgramInFlash(uint32_t board, const RM_WAKEUP_REGION& wakeup) {
  const ProgramList bootId = GetBootBiosImages(board);
  for (const RM_PROG_ID& program : bootId.ids()) {
    if (program.word0 == wakeup.EROM_prog_wd.word0) return program;
  }
  return std::nullopt;
}

bool bootBiosIsOn(const RM_WAKEUP_REGION& wakeup) { return wakeup.boot_bios_wd.word0 != 0; }

void loadRomWith(uint32_t board, RM_WAKEUP_REGION& wakeup, const RM_PROG_ID& program, bool asBootBiosToo) {
  if (asBootBiosToo) wakeup.boot_bios_wd = program;
  wakeup.EROM_prog_wd = program;
  processLoadExpRom(board, wakeup, /*skipRegionWrite=*/false);
}

bool reloadRom(uint32_t board, RM_WAKEUP_REGION& wakeup, bool asBootBiosToo) {
  const auto program = romProgramInFlash(board, wakeup);
  if (program) loadRomWith(board, wakeup, *program, asBootBiosToo);
  return program.has_value();
}

void maintainAfterDwc(uint32_t board, const RM_WAKEUP_REGION& asRead, RM_WAKEUP_REGION& wakeup) {
  if (asRead.EROM_prog_wd.word0 == 0) return;
  if (!bootBiosIsOn(asRead)) maintainBootBios_DWC1(board, wakeup);
  if (asRead.boot_bios_wd.word0 == asRead.EROM_prog_wd.word0) maintainBootBios_DWC2(board, wakeup);
}

}  // namespace

uint32_t processLoadExpRom(uint32_t board, const RM_WAKEUP_REGION& wakeup, bool skipRegionWrite) {
  if (const uint32_t status = RomLoad(board, wakeup.EROM_prog_wd).run()) return status;
  return skipRegionWrite ? RM_STATUS_OK : UpdateAbsWakeupParms(board, wakeup);
}

bool maintainBootBios_DWC1(uint32_t board, RM_WAKEUP_REGION& wakeup) { return reloadRom(board, wakeup, false); }

bool maintainBootBios_DWC2(uint32_t board, RM_WAKEUP_REGION& wakeup) { return reloadRom(board, wakeup, true); }

bool maintainBootBios_BWC(uint32_t board, RM_WAKEUP_REGION& wakeup, uint32_t newIdWord) {
  if (reloadRom(board, wakeup, bootBiosIsOn(wakeup))) return true;
  wakeup.EROM_prog_wd.word0 = newIdWord;
  if (bootBiosIsOn(wakeup)) wakeup.boot_bios_wd.word0 = newIdWord;
  processLoadExpRom(board, wakeup, /*skipRegionWrite=*/false);
  return true;
}

uint32_t BuildWakeupParms2Mb_BWC(uint32_t board, FileKind kind, const AifHeader& header, RM_WAKEUP_REGION& wakeup) {
  const RM_PROG_ID bootCode = header.version();
  const uint32_t inRom = wakeup.EROM_prog_wd.word0;
  if (kind == FileKind::Bwc) {
    wakeup.boot_bios_wd = wakeup.EROM_prog_wd = bootCode;
  } else if (kind == FileKind::All && (inRom == 0 || inRom == bootCode.word0)) {
    loadRomWith(board, wakeup, bootCode, inRom != 0 && bootBiosIsOn(wakeup));
  } else if (kind == FileKind::All) {
    maintainBootBios_BWC(board, wakeup, bootCode.word0);
  }
  return 1;
}

}  // namespace hbarm

using namespace hbarm;

uint32_t BuildWakeupParms2Mb_DWC(uint32_t board, uint32_t fileKind, uint32_t selector, FILE* stream,
                                 uint32_t areaOffset, uint32_t /*unused*/, RM_WAKEUP_REGION* wakeup) {
  if (stream == nullptr || wakeup == nullptr) return RM_STATUS_ERROR_ARG;
  RM_WAKEUP_REGION asRead{};
  if (ReadWakeupParms(board, asRead) != RM_STATUS_OK) return RM_RAW_MAILBOX_FAILED;
  *wakeup = asRead;
  bool filled = false;
  ImageFile file(stream);
  for (ProgramWalk programs(file, programsBehindBitmap(areaOffset)); programs.nextBeforeErased();) {
    if (programs.header().type() != BOOT_BIOS) {
      filled |= storeInSlot(*wakeup, programs.header().id);
    } else if (FileKind{fileKind} == FileKind::Dwc || selector == kMaintainingSelector) {
      maintainAfterDwc(board, asRead, *wakeup);
    }
  }
  return filled ? 1 : 0;
}

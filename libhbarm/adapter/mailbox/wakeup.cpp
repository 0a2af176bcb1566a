#include "adapter/mailbox/wakeup.h"

#include <hbarm/config_regions.h>

#include "adapter/identification.h"
#include "adapter/mailbox/program_id.h"
#include "adapter/mailbox/regions.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

constexpr std::pair<const char*, RM_PROG_ID RM_WAKEUP_REGION::*> kLoggedSlots[] = {
    {"boot_bios_wd", &RM_WAKEUP_REGION::boot_bios_wd}, {"sli1_prog_id", &RM_WAKEUP_REGION::sli1_prog_id},
    {"sli2_prog_id", &RM_WAKEUP_REGION::sli2_prog_id}, {"sli3_prog_id", &RM_WAKEUP_REGION::sli3_prog_id},
    {"sli4_prog_id", &RM_WAKEUP_REGION::sli4_prog_id}, {"EROM_prog_wd", &RM_WAKEUP_REGION::EROM_prog_wd},
};

/// With an `operation`, the command and what it carried are logged under that name.
uint32_t writeRegion(uint32_t board, const RM_WAKEUP_REGION& wakeup, const char* operation = nullptr) {
  using namespace region_mailbox;
  constexpr uint32_t kReplyBytes = 64;
  RM_MAILBOX mailbox(MBX_UPDATE_CFG);
  mailbox.setU8(kTypeAt, kWrite).setU16(kRegionAt, RM_REGION_WAKEUP).setU16(kLengthAt, sizeof wakeup);
  mailbox.setU32(kCountAt, sizeof wakeup).put(kDataAt, bytesOf(wakeup));
  const uint32_t status = sendMailbox(board, mailbox, kReplyBytes);
  if (operation == nullptr) return status;

  traceLine(LogBit::Commands, "\n[%s] IssueMboxWithRetry (Board %d): returnStat %d, mbxComand= 0x%x, mbxStatus=0x%x",
            operation, board, status, mailbox.mbxCommand(), mailbox.mbxStatus());
  for (const auto& [name, slot] : kLoggedSlots) {
    traceLine(LogBit::Commands, "    %s [0]: 0x%x", name, (wakeup.*slot).word0);
    traceLine(LogBit::Commands, "    %s [1]: 0x%x", name, (wakeup.*slot).word1);
  }
  return status;
}

uint32_t putIntoSlot(uint32_t board, const RM_PROG_ID& id, RM_WAKEUP_REGION& wakeup, bool skipRegionWrite) {
  RM_PROG_ID* slot = wakeupSlot(wakeup, programType(id));
  if (slot == nullptr) return RM_RAW_NO_WAKEUP_SLOT;
  *slot = id;
  if (programType(id) == BOOT_BIOS && familyHasExpansionRom(AdapterFamily(board))) {
    wakeup.EROM_prog_wd = id;
    // The copy fails when the program is not in the load list, which does not make the record wrong.
    processLoadExpRom(board, wakeup, skipRegionWrite);
  }
  return RM_STATUS_OK;
}

/// As the log has it, blanks included; null for a type that is not known.
const char* typeLabel(uint8_t type) {
  switch (type) {
    case TEST_PROGRAM: return " TEST_PROGRAM";
    case FUNC_FIRMWARE: return " FUNC_FIRMWARE";
    case BOOT_BIOS: return " BOOT_BIOS";
    case SLI1_OVERLAY: return "SLI1_OVERLAY";
    case SLI2_OVERLAY: return "SLI2_OVERLAY";
    case SLI3_OVERLAY: return "SLI3_OVERLAY";
    default: return nullptr;
  }
}

}  // namespace

uint32_t ReadWakeupParms(uint32_t board, RM_WAKEUP_REGION& wakeup) {
  RM_WAKEUP_REGION read{};
  uint32_t length = 0;
  const uint32_t status = DumpConfigurationData(board, mutableBytesOf(read), RM_REGION_WAKEUP, 0, length);
  if (status == RM_STATUS_OK) wakeup = read;
  return status;
}

uint32_t UpdateAbsWakeupParms(uint32_t board, const RM_WAKEUP_REGION& wakeup) {
  return writeRegion(board, wakeup, __func__);
}

RM_PROG_ID* wakeupSlot(RM_WAKEUP_REGION& wakeup, uint8_t type) {
  switch (type) {
    case FUNC_FIRMWARE: return &wakeup.initial_prog_id;
    case BOOT_BIOS: return &wakeup.boot_bios_wd;
    case SLI1_OVERLAY: return &wakeup.sli1_prog_id;
    case SLI2_OVERLAY: return &wakeup.sli2_prog_id;
    case SLI3_OVERLAY: return &wakeup.sli3_prog_id;
    default: return nullptr;
  }
}

uint32_t IsWakeupImage(uint32_t board, const RM_PROG_ID& id) {
  RM_WAKEUP_REGION wakeup{};
  if (const uint32_t status = ReadWakeupParms(board, wakeup)) return status;
  const RM_PROG_ID* slot = wakeupSlot(wakeup, programType(id));
  return slot != nullptr && slot->word0 == id.word0;
}

uint32_t UpdateWakeupParms(uint32_t board, const RM_PROG_ID& id) {
  RM_WAKEUP_REGION wakeup{};
  if (const uint32_t status = ReadWakeupParms(board, wakeup)) return status;
  if (const uint32_t status = putIntoSlot(board, id, wakeup, /*skipRegionWrite=*/false)) return status;
  return writeRegion(board, wakeup, __func__);
}

uint32_t UpdateTempWakeupParms(uint32_t board, const RM_PROG_ID& id, RM_WAKEUP_REGION& wakeup) {
  const char* label = typeLabel(programType(id));
  if (label == nullptr) {
    traceText(LogBit::Commands, "\n[UpdateTempWakeupParms]UNKNOWN type = 0x%08x (not supported yet?)\n\n", id.word0);
    return RM_RAW_NO_WAKEUP_SLOT;
  }
  traceText(LogBit::Commands, "\n[UpdateTempWakeupParms]%s type = 0x%08x\n\n", label, id.word0);
  return programType(id) == TEST_PROGRAM ? RM_STATUS_OK : putIntoSlot(board, id, wakeup, /*skipRegionWrite=*/true);
}

uint32_t DisableBootBios(uint32_t board) {
  RM_WAKEUP_REGION wakeup{};
  if (const uint32_t status = ReadWakeupParms(board, wakeup)) return status;
  wakeup.boot_bios_wd = {};
  return writeRegion(board, wakeup);
}

}  // namespace hbarm

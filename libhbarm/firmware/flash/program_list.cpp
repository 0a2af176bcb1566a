#include "firmware/flash/program_list.h"

#include "adapter/mailbox/commands.h"
#include "adapter/mailbox/load_list.h"
#include "adapter/mailbox/program_id.h"
#include "adapter/mailbox/wakeup.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

/// Far more than a flash holds: a longer chain has a loop in it.
constexpr uint32_t kMostEntries = 1024;

/// The one test program that a clean-up leaves in the flash.
constexpr uint8_t kKeptTestProgram = 0xF8;

enum class ListEnd { Reached, NoHead, Broken };

/// Reads only the chain, so that a damaged program, whose description cannot be read, can still be deleted.
template <class Visit>
ListEnd visitFlashPrograms(uint32_t board, Visit visit) {
  uint32_t next = 0;
  if (DumpMemory(board, {&next, 1}, kFlashListHead) != RM_STATUS_OK) return ListEnd::NoHead;
  for (uint32_t count = 0; next != kFlashListHead; ++count) {
    std::array<uint32_t, 6> words{};
    if (count == kMostEntries || DumpMemory(board, words, next) != RM_STATUS_OK) return ListEnd::Broken;
    RM_LOAD_ENTRY entry{};
    copyBytes(mutableBytesOf(entry), bytesOf(words));
    if (!isFreeEntry(entry.id)) visit(entry.id);
    next = entry.next;
  }
  return ListEnd::Reached;
}

/// The first kept program of the same type and id byte decides.
bool isKept(const RM_PROG_ID& program, std::span<const RM_PROG_ID> keep) {
  for (const RM_PROG_ID& kept : keep) {
    if (kept.word0 != 0 && programType(kept) == programType(program) && programCode(kept) == programCode(program)) {
      return kept.word0 == program.word0 && kept.word1 == program.word1;
    }
  }
  return false;
}

}  // namespace

ProgramList GetBootBiosImages(uint32_t board) {
  ProgramList bootId;
  visitFlashPrograms(board, [&bootId](const RM_PROG_ID& program) {
    if (programType(program) == BOOT_BIOS) bootId.add(program);
  });
  return bootId;
}

void DeleteOldPRGs(uint32_t board, std::span<const RM_PROG_ID> keep) {
  ProgramList old;
  const ListEnd end = visitFlashPrograms(board, [&](const RM_PROG_ID& program) {
    if (!isKept(program, keep)) old.add(program);
  });
  if (end == ListEnd::Broken) traceText(LogBit::Commands, "[DeleteOldPRGs]DumpMemory failed. Exiting DeleteOldPRGs\n");
  if (end != ListEnd::Reached) return;
  for (const RM_PROG_ID& program : old.ids()) {
    if (const uint32_t status = DeleteLoadEntry(board, program)) {
      traceText(LogBit::Commands, "[DeleteOldPRGs]\t returnStat=0x%08x, mbxStatus=0x%08x\n", status,
                gErrorData.load().mbxStatus);
    }
  }
}

uint32_t CleanFlash(uint32_t board) {
  RM_WAKEUP_REGION wakeup{};
  if (ReadWakeupParms(board, wakeup) != RM_STATUS_OK) return RM_RAW_MAILBOX_FAILED;
  RM_LOAD_LIST list{};
  if (const uint32_t status = ReadFlashLoadList(board, list)) return status;

  ProgramList keep;
  for (const RM_PROG_ID& started : {wakeup.initial_prog_id, wakeup.boot_bios_wd, wakeup.sli1_prog_id,
                                    wakeup.sli2_prog_id, wakeup.sli3_prog_id, wakeup.sli4_prog_id}) {
    keep.add(started);
  }
  for (const RM_LOAD_ENTRY& entry : entriesOf(list)) {
    if (programType(entry.id) != TEST_PROGRAM || programCode(entry.id) != kKeptTestProgram) continue;
    keep.add(entry.id);
    break;
  }
  DeleteOldPRGs(board, keep.ids());
  return RM_STATUS_OK;
}

}  // namespace hbarm

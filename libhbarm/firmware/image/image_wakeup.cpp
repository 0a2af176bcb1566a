#include "firmware/image/image_wakeup.h"

#include "adapter/mailbox/wakeup.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

uint32_t addPrograms(RM_WAKEUP_REGION record, ImageFile& file, const AifHeader& header, uint32_t programBase,
                     RM_WAKEUP_REGION& result) {
  if (!header.holdsPrograms()) return kNoSlotFilled;
  bool filled = false;
  for (ProgramWalk programs(file, firstProgramOffset(header, programBase)); programs.nextBeforeErased();) {
    filled |= storeInSlot(record, programs.header().id);
  }
  if (!filled) return kNoSlotFilled;
  result = record;
  return kSlotsFilled;
}

}  // namespace

bool storeInSlot(RM_WAKEUP_REGION& wakeup, const RM_PROG_ID& program) {
  RM_PROG_ID* slot = wakeupSlot(wakeup, programType(program));
  if (slot != nullptr) *slot = program;
  return slot != nullptr;
}

uint32_t BuildWakeupParms(uint32_t board, ImageFile& file, AifHeader& header, RM_WAKEUP_REGION& wakeup) {
  RM_WAKEUP_REGION current{};
  if (const uint32_t status = ReadWakeupParms(board, current)) {
    return status == kSlotsFilled ? RM_RAW_MAILBOX_FAILED : status;
  }
  if (file.read(header) != RM_STATUS_OK) return RM_RAW_FILE_READ;
  return addPrograms(current, file, header, programBaseOf(AdapterFamily(board)), wakeup);
}

uint32_t FwBuildWakeupParms(ImageFile& file, AifHeader& header, RM_WAKEUP_REGION& wakeup) {
  if (file.read(header) != RM_STATUS_OK) return kNoSlotFilled;
  return addPrograms({}, file, header, kProgramBase, wakeup);
}

}  // namespace hbarm

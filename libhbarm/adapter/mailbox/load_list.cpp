#include "adapter/mailbox/load_list.h"

#include <hbarm/library.h>

#include "adapter/identification.h"
#include "adapter/mailbox/commands.h"
#include "adapter/mailbox/program_id.h"
#include "adapter/mailbox/wakeup.h"
#include "base/text.h"
#include "runtime/identity/device_ids.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

/// Far more than any flash holds: a chain with so many in a row runs in a circle.
constexpr int kMostFreeEntries = 256;

/// Where the words of the program id lie in an entry of each chain; they end it.
constexpr size_t kFlashIdWord = 4;
constexpr size_t kRamIdWord = 7;

// Offsets in a program's image.
constexpr uint32_t kFlagsAt = 12;
constexpr uint32_t kLongHeaderFlag = 0x8;
constexpr uint32_t kLinkBaseAt = 28;
constexpr uint32_t kShortHeader = 48;
constexpr uint32_t kLongHeader = 100;

uint32_t readWord(uint32_t board, uint64_t address, uint32_t& word) {
  return DumpMemory(board, {&word, 1}, static_cast<uint32_t>(address));
}

/// Lets a new walk begin. 0 when `next` then names an entry.
uint32_t positionWalk(uint32_t board, uint32_t head, uint32_t& next) {
  if (next == head) return kLoadListEnd;
  if (next != 0) return 0;
  if (const uint32_t status = readWord(board, head, next)) return status;
  return next == head ? kLoadListEmpty : 0;
}

template <size_t kIdWord>
uint32_t readEntry(uint32_t board, uint32_t address, RM_LOAD_ENTRY& entry) {
  std::array<uint32_t, kIdWord + 2> words{};
  if (const uint32_t status = DumpMemory(board, words, address)) return status;
  entry = {words[0], words[1], words[2], words[3], {words[kIdWord], words[kIdWord + 1]}};
  return 0;
}

uint32_t describeAndAdvance(uint32_t board, bool inFlash, RM_LOAD_ENTRY& entry, uint32_t& next) {
  if (const uint32_t status = GetProgramDescription(board, inFlash, entry)) return status;
  next = entry.next;
  return 0;
}

uint32_t readList(uint32_t board, uint32_t (*step)(uint32_t, RM_LOAD_ENTRY&, uint32_t&), RM_LOAD_LIST& list) {
  list.count = 0;
  for (uint32_t next = 0;;) {
    RM_LOAD_ENTRY entry{};
    const uint32_t status = step(board, entry, next);
    if (status != 0) return status == kLoadListEnd ? 0 : status;
    if (list.count == RM_MAX_LOAD_ENTRIES) return RM_STATUS_ERROR_MORE_DATA;
    list.entries[list.count++] = entry;
  }
}

uint64_t endOf(const RM_LOAD_ENTRY& entry) { return uint64_t{entry.startAddress} + entry.length; }

/// Follows the program's pointer to its description. In flash that pointer is relative to where the code will run.
uint32_t locateDescription(uint32_t board, bool inFlash, const RM_LOAD_ENTRY& entry, uint64_t& address) {
  uint64_t code = entry.startAddress;
  if (inFlash) {
    uint32_t flags = 0;
    if (const uint32_t status = readWord(board, code + kFlagsAt, flags)) return status;
    code += (flags & kLongHeaderFlag) != 0 ? kLongHeader : kShortHeader;
  }

  const uint64_t pointerAddress = code + (programType(entry.id) == TEST_PROGRAM ? 4 : 8);
  if (endOf(entry) < pointerAddress) return RM_RAW_FAILED;
  uint32_t pointer = 0;
  if (const uint32_t status = readWord(board, pointerAddress, pointer)) return status;
  address = pointer & ~3u;
  if (!inFlash) return 0;

  uint32_t linkBase = 0;
  if (const uint32_t status = readWord(board, uint64_t{entry.startAddress} + kLinkBaseAt, linkBase)) return status;
  if (address < linkBase) return RM_RAW_FAILED;
  address = address - linkBase + code;
  return 0;
}

uint32_t readDescription(uint32_t board, uint64_t address, RM_LOAD_ENTRY& entry) {
  if (endOf(entry) < address) return RM_RAW_FAILED;
  std::array<uint32_t, sizeof entry.description / 4> words{};
  if (const uint32_t status = DumpMemory(board, words, static_cast<uint32_t>(address))) return status;
  if (gHostEndian == 0) swapWords(mutableBytesOf(words));

  std::string_view text = ByteReader(bytesOf(words)).text(sizeof words);
  text = text.substr(0, text.find('\n'));
  // What never ends is no text.
  copyText(entry.description, text.size() < sizeof words ? text : "");
  return 0;
}

uint32_t addBootBios(RM_BOOT_BIOS_LIST& list, const RM_PROG_ID& id, bool active) {
  list.entries[list.programs().size()] = {id, active};
  ++(active ? list.activeCount : list.inactiveCount);
  return active ? kBootBiosActive : kBootBiosInactive;
}

}  // namespace

uint32_t GetNextFlashEntry(uint32_t board, RM_LOAD_ENTRY& entry, uint32_t& next) {
  if (const uint32_t status = positionWalk(board, kFlashListHead, next)) return status;
  for (int skipped = 0; skipped < kMostFreeEntries; ++skipped) {
    RM_LOAD_ENTRY found{};
    if (const uint32_t status = readEntry<kFlashIdWord>(board, next, found)) return status;
    if (!isFreeEntry(found.id)) {
      entry = found;
      return describeAndAdvance(board, true, entry, next);
    }
    next = found.next;
    if (next == kFlashListHead) return kLoadListEnd;
  }
  return RM_RAW_FAILED;
}

uint32_t GetNextRamEntry(uint32_t board, RM_LOAD_ENTRY& entry, uint32_t& next) {
  if (const uint32_t status = positionWalk(board, kRamListHead, next)) return status;
  if (const uint32_t status = readEntry<kRamIdWord>(board, next, entry)) return status;
  return describeAndAdvance(board, false, entry, next);
}

uint32_t ReadFlashLoadList(uint32_t board, RM_LOAD_LIST& list) { return readList(board, GetNextFlashEntry, list); }

uint32_t ReadRamLoadList(uint32_t board, RM_LOAD_LIST& list) { return readList(board, GetNextRamEntry, list); }

uint32_t GetProgramDescription(uint32_t board, bool inFlash, RM_LOAD_ENTRY& entry) {
  if (isFreeEntry(entry.id) || programType(entry.id) > SLI3_OVERLAY) {
    copyText(entry.description, isFreeEntry(entry.id) ? "<Available>" : "<Unknown>");
    return 0;
  }
  uint64_t address = 0;
  if (const uint32_t status = locateDescription(board, inFlash, entry, address)) return status;
  if (programType(entry.id) != BOOT_BIOS) return readDescription(board, address, entry);
  copyText(entry.description, show_encoded_rev1(entry.id));
  return 0;
}

uint32_t DeleteImageType(uint32_t board, uint8_t type) {
  RM_LOAD_LIST list{};
  if (const uint32_t status = ReadFlashLoadList(board, list)) return status;
  for (const RM_LOAD_ENTRY& entry : entriesOf(list)) {
    if (programType(entry.id) != type) continue;
    if (const uint32_t status = DeleteLoadEntry(board, entry.id)) return status;
  }
  return 0;
}

uint32_t IsBootBiosEnabled(uint32_t board, RM_BOOT_BIOS_LIST& list) {
  const uint32_t family = AdapterFamily(board);
  list = {};

  RM_LOAD_LIST flash{};
  if (ReadFlashLoadList(board, flash) != 0) {
    return family == device::kTroskAlwaysBooting ? kBootBiosActive : kBootBiosAbsent;
  }
  if (familyHasExpansionRom(family)) return IsBootBiosEnabled2Mb(board, list);

  // IsWakeupImage will not do here: its "yes" and the status of a failed read can both be 1.
  RM_WAKEUP_REGION wakeup{};
  if (ReadWakeupParms(board, wakeup) != 0) return kBootBiosAbsent;
  uint32_t state = kBootBiosAbsent;
  for (const RM_LOAD_ENTRY& entry : entriesOf(flash)) {
    if (programType(entry.id) != BOOT_BIOS) continue;
    state = addBootBios(list, entry.id, entry.id.word0 == wakeup.boot_bios_wd.word0);
  }
  return state;
}

uint32_t IsBootBiosEnabled2Mb(uint32_t board, RM_BOOT_BIOS_LIST& list) {
  list = {};
  RM_WAKEUP_REGION wakeup{};
  if (ReadWakeupParms(board, wakeup) != 0 || wakeup.EROM_prog_wd.word0 == 0) return kBootBiosAbsent;
  return addBootBios(list, wakeup.EROM_prog_wd, wakeup.boot_bios_wd.word0 != 0);
}

}  // namespace hbarm

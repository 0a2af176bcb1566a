// The programs in the flash and the RAM of a board before SLI-4.
#pragma once

#include <hbarm/adapter_records.h>

#include <array>
#include <span>

namespace hbarm {

/// Where adapter memory holds the head of each chain.
inline constexpr uint32_t kFlashListHead = 0x79C;
inline constexpr uint32_t kRamListHead = 0x794;

inline constexpr uint32_t kLoadListEmpty = 1;
inline constexpr uint32_t kLoadListEnd = 2;

/// 0, kLoadListEmpty, RM_STATUS_ERROR_MORE_DATA with a full record, or a failure with the entries so far counted.
uint32_t ReadFlashLoadList(uint32_t board, RM_LOAD_LIST& list);
uint32_t ReadRamLoadList(uint32_t board, RM_LOAD_LIST& list);

/// One step of a walk; `next` starts at 0. 0 with an entry, kLoadListEnd, kLoadListEmpty, or a failure.
uint32_t GetNextFlashEntry(uint32_t board, RM_LOAD_ENTRY& entry, uint32_t& next);
uint32_t GetNextRamEntry(uint32_t board, RM_LOAD_ENTRY& entry, uint32_t& next);

/// Fills the entry's description. RM_RAW_FAILED when the program points outside itself.
uint32_t GetProgramDescription(uint32_t board, bool inFlash, RM_LOAD_ENTRY& entry);

/// Deletes every flash program of a type. An empty list is kLoadListEmpty here too.
uint32_t DeleteImageType(uint32_t board, uint8_t type);

inline std::span<const RM_LOAD_ENTRY> entriesOf(const RM_LOAD_LIST& list) { return {list.entries, list.count}; }

struct RM_BOOT_BIOS_LIST {
  struct Entry {
    RM_PROG_ID id;
    uint8_t active;
  };

  std::span<const Entry> programs() const { return {entries.data(), activeCount + inactiveCount}; }

  uint32_t activeCount = 0;
  uint32_t inactiveCount = 0;
  std::array<Entry, RM_MAX_LOAD_ENTRIES> entries{};
};
static_assert(sizeof(RM_BOOT_BIOS_LIST) == 8 + 20 * 12);

inline constexpr uint32_t kBootBiosInactive = 0;
inline constexpr uint32_t kBootBiosActive = 1;
inline constexpr uint32_t kBootBiosAbsent = 2;  ///< Or unreadable.

/// Lists the boot BIOS programs and answers for the last of them.
uint32_t IsBootBiosEnabled(uint32_t board, RM_BOOT_BIOS_LIST& list);
/// Its half for families with an expansion ROM, which hold one boot BIOS.
uint32_t IsBootBiosEnabled2Mb(uint32_t board, RM_BOOT_BIOS_LIST& list);

}  // namespace hbarm

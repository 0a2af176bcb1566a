// Which programs a flash holds, and making room in it.
#pragma once

#include <hbarm/adapter_records.h>

#include <array>
#include <span>

namespace hbarm {

/// Up to ten program ids. It remembers that there were more.
class ProgramList {
 public:
  void add(const RM_PROG_ID& id) {
    if (count_ < ids_.size()) {
      ids_[count_++] = id;
    } else {
      overflowed_ = true;
    }
  }

  std::span<const RM_PROG_ID> ids() const { return {ids_.data(), count_}; }
  bool overflowed() const { return overflowed_; }

 private:
  std::array<RM_PROG_ID, 10> ids_{};
  size_t count_ = 0;
  bool overflowed_ = false;
};

/// The boot BIOS programs in the flash, as far as its load list can be read.
ProgramList GetBootBiosImages(uint32_t board);

/// Deletes the first ten programs that are not in `keep`, whatever their type. Failures are only logged.
void DeleteOldPRGs(uint32_t board, std::span<const RM_PROG_ID> keep);

/// Deletes what the board does not start with. RM_RAW_MAILBOX_FAILED, or the load list's status, when it cannot tell.
uint32_t CleanFlash(uint32_t board);

}  // namespace hbarm

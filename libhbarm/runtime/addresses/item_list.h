#pragma once

#include <cstdint>
#include <map>

#include "runtime/threads/thread_lock.h"

namespace hbarm {

/// An entry of a CCvnItemList. It does not own its item.
class CCvnItemEntry {
 public:
  explicit CCvnItemEntry(void* item) : item_(item) {}

  void* Item() const { return item_; }
  int GetLock() { return lock_.GetLock(); }
  int ReleaseLock() { return lock_.ReleaseLock(); }

 private:
  CCvnThreadLock lock_;
  void* item_;
};

/// Items by id. Every entry that the list hands out is locked, and the caller releases it.
class CCvnItemList {
 public:
  explicit CCvnItemList(uint32_t lastIssuedId) : lastId_(lastIssuedId) {}
  virtual ~CCvnItemList() = default;

  /// Adds the item under an id that was never issued before. `id` may be null.
  virtual bool AddEntry(void* item, uint32_t* id);
  /// False when the id is taken.
  virtual bool AddEntry(void* item, uint32_t id);
  /// Waits for whoever holds the entry.
  virtual bool RemoveEntry(uint32_t id);

  /// Null when no entry has the id.
  CCvnItemEntry* GetEntry(uint32_t id);

  /// A walk in the order of the ids. It holds the whole list until one of the two has answered null.
  CCvnItemEntry* FirstEntry();
  CCvnItemEntry* NextEntry();

 private:
  using Entries = std::map<uint32_t, CCvnItemEntry>;

  Entries entries_;
  Entries::iterator cursor_;
  bool walking_ = false;
  uint32_t lastId_;
  CCvnThreadLock lock_;
};

}  // namespace hbarm

/*
 * Keeps items in a map by id under two levels of lock, the list's and one in each entry. A lookup
 * takes the list's lock, then the entry's, and gives back only the first. A walk keeps the list's
 * lock between calls, so a caller that stops before the null leaves the list locked.
 */
#include "runtime/addresses/item_list.h"

namespace hbarm {
namespace {

CCvnItemEntry* locked(CCvnItemEntry& entry) {
  entry.GetLock();
  return &entry;
}

}  // namespace

bool CCvnItemList::AddEntry(void* item, uint32_t* id) {
  if (item == nullptr) return false;
  const std::lock_guard guard(lock_);
  // The number is used up even on failure: after 5, a taken 6 gives false and the next call tries
  // 7.
  if (!entries_.try_emplace(++lastId_, item).second) return false;
  if (id != nullptr) *id = lastId_;
  return true;
}

bool CCvnItemList::AddEntry(void* item, uint32_t id) {
  const std::lock_guard guard(lock_);
  return item != nullptr && entries_.try_emplace(id, item).second;
}

bool CCvnItemList::RemoveEntry(uint32_t id) {
  const std::lock_guard guard(lock_);
  const auto entry = entries_.find(id);
  if (entry == entries_.end()) return false;
  // Once its holder has let go, nobody can reach the entry without the list's lock.
  locked(entry->second)->ReleaseLock();
  entries_.erase(entry);
  return true;
}

CCvnItemEntry* CCvnItemList::GetEntry(uint32_t id) {
  const std::lock_guard guard(lock_);
  const auto entry = entries_.find(id);
  return entry != entries_.end() ? locked(entry->second) : nullptr;
}

CCvnItemEntry* CCvnItemList::FirstEntry() {
  lock_.GetLock();
  walking_ = true;
  cursor_ = entries_.begin();
  return NextEntry();
}

CCvnItemEntry* CCvnItemList::NextEntry() {
  if (!walking_) return nullptr;
  if (cursor_ != entries_.end()) return locked(cursor_++->second);
  walking_ = false;
  lock_.ReleaseLock();
  return nullptr;
}

}  // namespace hbarm

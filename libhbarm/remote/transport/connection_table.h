#pragma once

#include <memory>
#include <mutex>

#include "remote/transport/connection.h"

namespace hbarm {

/// The connections of one role. Each slot has a lock of its own, which is taken after the table's if both are needed.
/// An id is a serial number above the slot's index, so that the id of a slot's earlier connection is refused.
template <class Connection, size_t kSlots>
class ConnectionTable {
 public:
  /// A connection and its slot's lock. Tests false when there is no such connection.
  class Locked {
   public:
    Locked() = default;
    explicit operator bool() const { return connection_ != nullptr; }
    Connection* operator->() const { return connection_; }
    uint32_t id() const { return id_; }

   private:
    friend ConnectionTable;
    std::unique_lock<std::mutex> lock_;
    Connection* connection_ = nullptr;
    uint32_t id_ = 0;
  };

  void open() {
    const std::lock_guard lock(tableLock_);
    serial_ = 0;
    open_ = true;
  }

  /// Frees every connection, and takes no more.
  void close() {
    const std::lock_guard lock(tableLock_);
    open_ = false;
    for (size_t index = 0; index < kSlots; ++index) {
      if (Locked connection = lockSlot(index)) remove(connection);
    }
  }

  bool isOpen() const { return open_; }
  bool isFull() const { return count_ >= kSlots; }

  /// Takes the first empty slot; a connection that finds none is closed.
  uint32_t insert(std::unique_ptr<Connection> connection, uint32_t& id) {
    const std::lock_guard lock(tableLock_);
    if (!open_) return OOB_NOT_STARTED;
    for (uint32_t index = 0; index < kSlots; ++index) {
      Slot& slot = slots_[index];
      const std::lock_guard slotLock(slot.lock);
      if (slot.connection) continue;
      slot.connection = std::move(connection);
      id = slot.id = uint32_t{++serial_} << kIndexBits | index;
      ++count_;
      return OOB_OK;
    }
    return OOB_TABLE_FULL;
  }

  Locked find(uint32_t id) {
    if (indexOf(id) >= kSlots) return {};
    Locked connection = lockSlot(indexOf(id));
    if (connection.id() != id) return {};
    return connection;
  }

  /// OOB_QUEUED, or why not. The tag is drawn only for a frame that is queued.
  template <class DrawTag>
  uint32_t queueFrame(uint32_t id, Bytes payload, MutableBytes responseBuffer, uint32_t timeoutSeconds,
                      Completion& completion, DrawTag drawTag) {
    if (!isOpen()) return OOB_NOT_STARTED;
    const Locked connection = find(id);
    if (!connection) return OOB_BAD_HANDLE;
    if (const uint32_t refusal = connection->refusalOf(timeoutSeconds)) return refusal;
    connection->queueFrame(drawTag(), payload, responseBuffer, timeoutSeconds, completion);
    return OOB_QUEUED;
  }

  void withdraw(uint32_t id, const Completion& completion) {
    if (const Locked connection = find(id)) connection->withdraw(completion);
  }

  void remove(Locked& connection) {
    slots_[indexOf(connection.id())].connection.reset();
    --count_;
    connection = {};
  }

  /// One pass of a polling thread: a pause, then `step` for each connection. The step may give up the lock, by
  /// emptying its argument or by putting the result of a later `find` there.
  template <class Step>
  void poll(const PollingThread& thread, Step step) {
    pauseBetweenPasses();
    for (size_t index = 0; index < kSlots && thread.running(); ++index) {
      Locked connection = lockSlot(index);
      if (connection) step(connection);
      if (connection && connection->finished()) remove(connection);
    }
  }

 private:
  static constexpr unsigned kIndexBits = 16;

  struct Slot {
    std::mutex lock;
    std::unique_ptr<Connection> connection;
    uint32_t id = 0;
  };

  static size_t indexOf(uint32_t id) { return id % (1u << kIndexBits); }

  Locked lockSlot(size_t index) {
    Slot& slot = slots_[index];
    Locked locked;
    locked.lock_ = std::unique_lock(slot.lock);
    locked.connection_ = slot.connection.get();
    locked.id_ = slot.id;
    return locked;
  }

  std::mutex tableLock_;
  std::array<Slot, kSlots> slots_;
  std::atomic<bool> open_ = false;
  std::atomic<size_t> count_ = 0;
  uint16_t serial_ = 0;
};

}  // namespace hbarm

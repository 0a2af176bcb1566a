// What the firmware has to give for a dump.
#pragma once

#include <deque>
#include <vector>

#include "sim/adapter.h"

namespace sim {

/// `port.part<StoredDumps>()`: the dumps of SLI-4 firmware. "/dbg/dump.bin" shows the oldest, and is empty without one.
/// An induced dump is 2,000 bytes of 0xF0 plus its number.
class StoredDumps {
 public:
  explicit StoredDumps(Port& port) : port_(port) {}

  void store(Data image);
  void dropOldest();
  size_t count() const { return images_.size(); }

 private:
  void showOldest();

  Port& port_;
  std::deque<Data> images_;
};

/// Where an older adapter's dump table lies. At first it has a filler, a block of 100 bytes at 0x1000, an array of two
/// 8-byte elements at 0x2000 behind an indirect address, and its end.
inline constexpr uint32_t kDumpTableAt = 0x900;

void setDumpTable(Port& port, const std::vector<uint32_t>& words);

/// `port.part<EventLog>()`: the non-volatile log of an older adapter, behind the mailboxes 0x37 and 0x38.
struct EventLog {
  Data bytes = Data(64, 0xE1);
};

}  // namespace sim

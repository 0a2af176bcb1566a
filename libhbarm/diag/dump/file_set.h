#pragma once

#include <hbarm/dump.h>

#include <string>

namespace hbarm {

/// The open files of one dump. However the dump ends, they get their end marks and are closed.
class DumpSet {
 public:
  explicit DumpSet(uint32_t family) : family_(family) {}
  DumpSet(const DumpSet&) = delete;
  DumpSet& operator=(const DumpSet&) = delete;
  ~DumpSet() { finish(); }

  RM_STATUS create(const std::string& id, bool textOnly = false);

  /// Writes into the caller's stream instead, which gets its end line but stays open.
  void borrow(FILE* stream) {
    text = stream;
    ownsText_ = false;
  }

  /// RM_STATUS_ERROR_CLOSE_DUMP_FILE unless everything reached the files.
  RM_STATUS finish();

  // Null where the set has no such file.
  FILE* text = nullptr;
  FILE* dmp = nullptr;
  FILE* cee = nullptr;
  FILE* bin = nullptr;

 private:
  RM_STATUS close();

  uint32_t family_;
  bool ownsText_ = true;
};

}  // namespace hbarm

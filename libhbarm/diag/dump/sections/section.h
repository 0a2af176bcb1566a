#pragma once

#include <hbarm/status.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "diag/dump/records.h"

namespace hbarm {

/// A titled section, built line by line. It never throws: when memory runs out, writing it fails.
///
///   return Section("HBA Information", "Adapter Model").line("Model", model).write(text, dmp, kSectionAdapter);
class Section {
 public:
  Section(const char* legend1, const char* legend2, const char* writer = __builtin_FUNCTION());

  /// "label: value" on a line of its own.
  Section& line(const char* label, std::string_view value);

  [[gnu::format(printf, 2, 3)]] Section& add(const char* format, ...);

  RM_STATUS write(FILE* text) const;

  /// Also as a string record, where the dump has a binary file.
  RM_STATUS write(FILE* text, FILE* dmp, SectionId id) const;

 private:
  const char* legend1_;
  const char* legend2_;
  std::string body_;
  bool whole_ = true;
};

}  // namespace hbarm

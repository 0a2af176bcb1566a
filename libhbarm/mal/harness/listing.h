// The layout of what the readers print: blocks of "label = value" lines whose signs stand in one column.
#pragma once

#include <hbarm/mal/harness.h>

#include <array>
#include <initializer_list>
#include <string_view>

#include "base/text.h"

namespace hbarm::harness {

/// A field as it is shown, which follows from its type unless one of the functions below says otherwise.
class Shown {
 public:
  Shown(uint32_t number) : Shown(decimal(number, 0)) {}
  Shown(const uint8_t (&ipv4)[4]) : address_(ipv4), printAddress_(MALTST_PrintIpAddress) {}
  Shown(const uint8_t (&mac)[6]) : address_(mac), printAddress_(MALTST_PrintMacAddress) {}
  template <size_t kWidth>
  Shown(const char (&field)[kWidth]) : text_(textOf(field)) {}

  static Shown decimal(uint32_t number, int width);
  static Shown wideCounter(uint64_t number, int width);
  static Shown hex(uint64_t number, const char* prefix = "0x", int digits = 0);
  static Shown bitmap(uint32_t bits) { return hex(bits, "0x", 2); }
  /// Tells whether the secret is set, and not even its length.
  static Shown masked(const char* secret);

  void print() const;

 private:
  Shown() = default;

  std::array<char, 24> number_{};
  std::string_view text_;
  const uint8_t* address_ = nullptr;
  void (*printAddress_)(const uint8_t*) = nullptr;
};

struct Line {
  const char* label;
  Shown value;
};

// The line of a field that is labelled with its own name; the second for one that a client may write.
#define READ_ONLY(record, field) (::hbarm::harness::Line{#field, (record).field})
#define WRITABLE(record, field) (::hbarm::harness::Line{#field "*", (record).field})

void printLines(std::initializer_list<Line> lines, int indent = 2);

/// A heading, with its lines one blank further in.
void printSection(const char* heading, std::initializer_list<Line> lines, int indent = 1);

inline bool selects(uint32_t selector, uint32_t entry) { return selector == MALTST_ALL || selector == entry; }

}  // namespace hbarm::harness

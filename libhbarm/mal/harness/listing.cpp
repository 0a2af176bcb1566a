#include "mal/harness/listing.h"

#include <cinttypes>

#include "runtime/log.h"

namespace hbarm::harness {

Shown Shown::decimal(uint32_t number, int width) {
  Shown shown;
  formatInto(shown.number_, "%*d", width, number);
  return shown;
}

Shown Shown::wideCounter(uint64_t number, int width) {
  Shown shown;
  formatInto(shown.number_, "%*" PRIu64, width, number);
  return shown;
}

Shown Shown::hex(uint64_t number, const char* prefix, int digits) {
  Shown shown;
  formatInto(shown.number_, "%s%0*" PRIx64, prefix, digits, number);
  return shown;
}

Shown Shown::masked(const char* secret) {
  Shown shown;
  if (secret[0] != '\0') shown.text_ = "********";
  return shown;
}

void Shown::print() const {
  if (printAddress_ != nullptr) return printAddress_(address_);
  const std::string_view text = text_.empty() ? number_.data() : text_;
  rm_printf("%.*s", static_cast<int>(text.size()), text.data());
}

void printLines(std::initializer_list<Line> lines, int indent) {
  size_t width = 0;
  for (const Line& line : lines) width = std::max(width, std::strlen(line.label));
  for (const Line& line : lines) {
    rm_printf("%*s%-*s = ", indent, "", static_cast<int>(width), line.label);
    line.value.print();
    rm_printf("\n");
  }
}

void printSection(const char* heading, std::initializer_list<Line> lines, int indent) {
  rm_printf("%*s%s\n", indent, "", heading);
  printLines(lines, indent + 1);
}

}  // namespace hbarm::harness

/*
 * Splits a text into views of its lines and rebuilds it with a line replaced or added; the views
 * point into the caller's text, which must outlive them.
 */
#include "runtime/files/text_lines.h"

#include <functional>

namespace hbarm {

std::vector<std::string_view> linesOf(std::string_view text, size_t longest) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::string_view piece = text.substr(0, longest);
    const size_t newline = piece.find('\n');
    // With `longest` 3, "abcd\n" gives "abc" and then "d\n".
    lines.push_back(newline == piece.npos ? piece : piece.substr(0, newline + 1));
    text.remove_prefix(lines.back().size());
  }
  return lines;
}

void appendLine(std::string& text, std::string_view line) { text.append(missingNewline(text)).append(line); }

std::string withLine(std::string_view text, std::string_view line,
                     const std::function<bool(std::string_view line)>& matches, size_t longest) {
  std::string changed;
  bool replaced = false;
  for (const std::string_view old : linesOf(text, longest)) {
    const bool match = matches(old);
    // `line` goes in as given: without a newline of its own it joins the old line after it.
    changed += match ? line : old;
    replaced |= match;
  }
  if (!replaced) appendLine(changed, line);
  return changed;
}

}  // namespace hbarm

// The lines of a text, as the line-oriented host files are read and changed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hbarm {

/// The lines of a text, each with its newline if it has one. A line longer than `longest` comes in pieces, as from
/// fgets with a buffer one byte larger.
std::vector<std::string_view> linesOf(std::string_view text, size_t longest = std::string_view::npos);

/// What must stand between a text and a further line.
inline std::string missingNewline(std::string_view text) { return text.empty() || text.ends_with('\n') ? "" : "\n"; }

/// Adds a line that the text did not have, without joining it to a last line that lacks its newline.
void appendLine(std::string& text, std::string_view line);

/// The text with `line` in place of every line that `matches`, or appended when none does. Lines longer than
/// `longest` count in pieces, as linesOf gives them.
std::string withLine(std::string_view text, std::string_view line,
                     const std::function<bool(std::string_view line)>& matches, size_t longest);

}  // namespace hbarm

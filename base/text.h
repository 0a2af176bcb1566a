// Text in fixed fields and caller buffers, and the few string steps that the standard library lacks.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/namespace.h"

namespace hlk::base {

/// The text of a fixed field, which need not be terminated.
inline std::string_view textOf(std::span<const char> field) {
  return field.empty() ? std::string_view() : std::string_view(field.data(), strnlen(field.data(), field.size()));
}

/// A caller's text, where null counts as empty.
inline std::string_view textOrEmpty(const char* text) { return text != nullptr ? text : ""; }

/// Copies what fits and always terminates; bytes behind the NUL stay. Returns false when the text was cut.
inline bool copyText(std::span<char> to, std::string_view text) {
  if (to.empty()) return false;
  const size_t length = text.copy(to.data(), to.size() - 1);
  to[length] = '\0';
  return length == text.size();
}

/// Fills the whole field: a shorter text is padded with zeros, one that fills the field has no terminator.
inline void fillText(std::span<char> field, std::string_view text) {
  const size_t length = text.copy(field.data(), field.size());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(length), field.end(), '\0');
}

[[gnu::format(printf, 1, 0)]] inline std::string vformatText(const char* format, va_list values) {
  va_list again;
  va_copy(again, values);
  const int length = std::vsnprintf(nullptr, 0, format, again);
  va_end(again);
  std::string text(static_cast<size_t>(std::max(length, 0)), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, values);
  return text;
}

[[gnu::format(printf, 1, 2)]] inline std::string formatText(const char* format, ...) {
  va_list values;
  va_start(values, format);
  std::string text = vformatText(format, values);
  va_end(values);
  return text;
}

/// Formats what fits into a buffer and always terminates. Returns false when the text was cut.
[[gnu::format(printf, 2, 3)]] inline bool formatInto(std::span<char> to, const char* format, ...) {
  va_list values;
  va_start(values, format);
  const int length = std::vsnprintf(to.data(), to.size(), format, values);
  va_end(values);
  return length >= 0 && static_cast<size_t>(length) < to.size();
}

// Case is ASCII's, whatever locale the agent has set.
constexpr char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upperCase(c);
  return upper;
}

inline std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = lowerCase(c);
  return lower;
}

constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lowerCase(x) == lowerCase(y); });
}

constexpr bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

constexpr bool contains(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }

inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

constexpr std::string_view trimFront(std::string_view text, std::string_view characters = kWhiteSpace) {
  return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

constexpr std::string_view trimBack(std::string_view text, std::string_view characters = kWhiteSpace) {
  return text.substr(0, text.find_last_not_of(characters) + 1);
}

constexpr std::string_view trim(std::string_view text, std::string_view characters = kWhiteSpace) {
  return trimBack(trimFront(text, characters), characters);
}

/// Takes the next run of characters that are no separators off the front of `text`; empty when none is left.
constexpr std::string_view nextToken(std::string_view& text, std::string_view separators = kWhiteSpace) {
  text = trimFront(text, separators);
  const std::string_view token = text.substr(0, text.find_first_of(separators));
  text.remove_prefix(token.size());
  return token;
}

inline std::vector<std::string_view> tokensOf(std::string_view text, std::string_view separators = kWhiteSpace) {
  std::vector<std::string_view> tokens;
  for (auto token = nextToken(text, separators); !token.empty(); token = nextToken(text, separators)) {
    tokens.push_back(token);
  }
  return tokens;
}

/// The number that a text begins with; in base 16 it may have "0x" in front. None without a digit, or on overflow.
template <class Number>
std::optional<Number> leadingNumber(std::string_view text, int base = 10) {
  if (base == 16 && text.size() > 2 && startsWithIgnoringCase(text, "0x")) text.remove_prefix(2);
  Number number{};
  if (std::from_chars(text.data(), text.data() + text.size(), number, base).ec != std::errc()) return std::nullopt;
  return number;
}

}  // namespace hlk::base

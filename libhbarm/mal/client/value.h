// The text of one property or action parameter. Everything here is of fixed size: the layer allocates nothing.
#pragma once

#include <hbarm/mal/values.h>

#include <optional>
#include <span>
#include <string_view>

#include "base/text.h"

namespace hbarm::mal {

/// Always terminated; what is longer than the provider takes is cut.
class Value {
 public:
  Value() = default;
  Value(std::string_view text) { append(text); }
  Value(const char* text) : Value(textOrEmpty(text)) {}

  Value& append(std::string_view text) {
    copyText(buffer().subspan(view().size()), text);
    return *this;
  }

  const char* c_str() const { return text_; }
  std::string_view view() const { return textOf(text_); }
  bool empty() const { return text_[0] == '\0'; }
  /// For a read to fill.
  std::span<char> buffer() { return text_; }

 private:
  char text_[MAL_VALUE_SIZE]{};
};

/// Stands in a record for a text that could not be read.
inline constexpr std::string_view kNotAvailable = "Not Available";
inline constexpr std::string_view kNoLinkStatus = "n/a";
/// The provider's value of a setting that does not apply.
inline constexpr std::string_view kNotApplicable = "N/A";

/// The parameter for which the provider applies its own default.
inline constexpr const char* kNotGiven = "\xFF";
/// The same for the actions that take it as a whole word.
inline constexpr const char* kWordNotGiven = "\xFF\xFF\xFF\xFF";

/// Signed, as the provider reads its numbers.
Value decimal(uint32_t number);
Value unsignedDecimal(uint32_t number);
Value hexadecimal(uint32_t number);
/// "Port" and 3 make "Port3".
inline Value numbered(const char* prefix, uint32_t number) { return Value(prefix).append(decimal(number).view()); }

inline Value givenIfSet(uint32_t number) { return number != MAL_UNCHANGED ? decimal(number) : kNotGiven; }
inline Value givenIfSet(const Value& text) { return !text.empty() ? text : kNotGiven; }

/// The number that a text begins with; 0 without one.
uint64_t parseDecimal(const Value& text);
std::optional<uint64_t> parseHexadecimal(const Value& text);
/// From the first two characters, in hexadecimal.
inline uint8_t parseByte(std::string_view text) { return leadingNumber<uint8_t>(text.substr(0, 2), 16).value_or(0); }

/// Fills `numbers` from the blank-separated hexadecimal tokens of a text, as far as those go.
template <class Number>
void parseHexTokens(std::string_view text, std::span<Number> numbers) {
  for (Number& number : numbers) {
    const std::string_view token = nextToken(text, " ");
    if (token.empty()) return;
    number = leadingNumber<Number>(token.substr(0, 2 * sizeof number), 16).value_or(0);
  }
}

/// The two texts of a flag. Properties differ in the pair that they take.
struct FlagTexts {
  const char* on;
  const char* off;

  const char* operator()(uint32_t flag) const { return flag != 0 ? on : off; }
};
inline constexpr FlagTexts kYesNo{"yes", "no"};
inline constexpr FlagTexts kEnabledDisabled{"Enabled", "Disabled"};
inline constexpr FlagTexts kTrueFalse{"true", "false"};
inline constexpr FlagTexts kCeeCin{"CEE", "CIN"};

inline bool isOnOrOff(uint32_t flag) { return flag == MAL_ON || flag == MAL_OFF; }

/// Ends the next token of a caller's text in place and moves `rest` behind it. Null when none is left.
char* cutToken(char*& rest, const char* separators);

}  // namespace hbarm::mal

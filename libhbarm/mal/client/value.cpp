#include "mal/client/value.h"

#include <cstdlib>
#include <cstring>

namespace hbarm::mal {

Value decimal(uint32_t number) {
  Value text;
  formatInto(text.buffer(), "%d", static_cast<int32_t>(number));
  return text;
}

Value unsignedDecimal(uint32_t number) {
  Value text;
  formatInto(text.buffer(), "%u", number);
  return text;
}

Value hexadecimal(uint32_t number) {
  Value text;
  formatInto(text.buffer(), "0x%x", number);
  return text;
}

// strtoull, because the provider writes -1 for some levels and lengths.
uint64_t parseDecimal(const Value& text) { return std::strtoull(text.c_str(), nullptr, 10); }

std::optional<uint64_t> parseHexadecimal(const Value& text) {
  char* end = nullptr;
  const uint64_t number = std::strtoull(text.c_str(), &end, 16);
  if (end == text.c_str()) return std::nullopt;
  return number;
}

char* cutToken(char*& rest, const char* separators) {
  char* const token = rest + std::strspn(rest, separators);
  rest = token + std::strcspn(token, separators);
  if (rest == token) return nullptr;
  if (*rest != '\0') *rest++ = '\0';
  return token;
}

}  // namespace hbarm::mal

using namespace hbarm;

RM_STATUS MAL_StrToByteArray(uint8_t* bytes, const char* text, uint32_t* length) {
  constexpr uint32_t kLargestCapacity = 1536;
  if (bytes == nullptr || text == nullptr || length == nullptr || *length > kLargestCapacity) {
    return RM_STATUS_ERROR_ARG;
  }
  const std::string_view digits = text;
  const uint32_t capacity = *length;
  const size_t count = (digits.size() + 1) / 2;
  *length = static_cast<uint32_t>(count);
  if (count > capacity) return RM_STATUS_ERROR_MORE_DATA;
  for (size_t i = 0; i < count; ++i) bytes[i] = mal::parseByte(digits.substr(2 * i));
  return RM_STATUS_OK;
}

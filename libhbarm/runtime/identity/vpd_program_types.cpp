#include "runtime/identity/vpd_program_types.h"

#include <algorithm>

#include "base/text.h"

namespace hbarm {
namespace {

uint8_t lowByteOf(std::string_view digits) {
  uint8_t number = 0;
  for (const char digit : digits) number = static_cast<uint8_t>(number * 16 + HexToInt(digit));
  return number;
}

bool listsId(std::string_view ids, uint8_t id) {
  for (auto value = nextToken(ids, ","); !value.empty(); value = nextToken(ids, ",")) {
    if (value.starts_with("0X")) value.remove_prefix(2);
    if (lowByteOf(value) == id) return true;
  }
  return false;
}

}  // namespace

uint32_t CVNHLKGetVPD(uint32_t board, HLK_VPD_INFO* vpd, uint32_t /*length*/, void* /*unused*/) {
  return GetVPDInfo(board, vpd);
}

uint8_t HexToInt(char digit) {
  if (digit <= '9') return static_cast<uint8_t>(digit - '0');
  return static_cast<uint8_t>(digit - (digit <= 'Z' ? 'A' : 'a') + 10);
}

uint32_t checkVPDProgType(std::string_view text, uint8_t type, uint8_t id) {
  constexpr size_t kScanLimit = 256;
  text = text.substr(0, text.find('\0'));
  // A value that the limit cuts into might read as another id.
  if (text.size() >= kScanLimit) text = text.substr(0, text.find_last_of(",:T", kScanLimit - 1) + 1);

  text.remove_prefix(std::min(text.find('T'), text.size()));
  for (auto group = nextToken(text, "T"); !group.empty(); group = nextToken(text, "T")) {
    const size_t colon = group.find(':');
    if (colon == group.npos || lowByteOf(group.substr(0, colon)) != type) continue;
    return listsId(group.substr(colon + 1), id) ? 0 : 1;
  }
  return 1;
}

}  // namespace hbarm

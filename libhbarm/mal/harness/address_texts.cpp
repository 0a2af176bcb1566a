#include <hbarm/mal/harness.h>

#include "base/bytes.h"
#include "base/text.h"
#include "mal/client/addresses.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

struct AddressForm {
  size_t shortest;
  size_t longest;
  std::string_view separator;
  std::string_view characters;
  int base;
};

constexpr AddressForm kIpv4{7, 15, ".", ".0123456789", 10};
constexpr AddressForm kMac{17, 17, "-", "-0123456789abcdefABCDEF", 16};

RM_STATUS parse(std::string_view text, const AddressForm& form, MutableBytes address) {
  const auto separators = static_cast<size_t>(std::count(text.begin(), text.end(), form.separator.front()));
  if (text.size() < form.shortest || text.size() > form.longest || separators != address.size() - 1 ||
      text.find_first_not_of(form.characters) != text.npos) {
    return RM_STATUS_ERROR_INVALID_VALUE;
  }
  for (uint8_t& byte : address) {
    const auto piece = leadingNumber<uint8_t>(nextToken(text, form.separator), form.base);
    if (!piece) return RM_STATUS_ERROR_INVALID_VALUE;
    byte = *piece;
  }
  return RM_STATUS_OK;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS MAL_StrToIpAddress(uint8_t* address, const char* text) {
  return parse(textOrEmpty(text), kIpv4, {address, Ipv4Bytes::extent});
}

RM_STATUS MAL_StrToMacAddress(uint8_t* address, const char* text) {
  return parse(textOrEmpty(text), kMac, {address, MacBytes::extent});
}

void MALTST_PrintIpAddress(const uint8_t* address) {
  rm_printf("%s", mal::ipv4Text(Ipv4Bytes(address, Ipv4Bytes::extent)).c_str());
}

void MALTST_PrintMacAddress(const uint8_t* address) {
  rm_printf("%s", mal::macText(MacBytes(address, MacBytes::extent)).c_str());
}

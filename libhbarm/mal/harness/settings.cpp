#include "mal/harness/settings.h"

#include <cstdlib>

#include "base/text.h"

namespace hbarm::harness {
namespace {

/// A word must not pass for 0: "PortState Enabled" would switch the port off.
RM_STATUS store(uint32_t* number, const char* text) {
  char* end = nullptr;
  *number = static_cast<uint32_t>(std::strtoll(text, &end, 10));
  return end != text ? RM_STATUS_OK : RM_STATUS_ERROR_INVALID_VALUE;
}

RM_STATUS store(std::span<char> field, const char* text) {
  copyText(field, text);
  return RM_STATUS_OK;
}

RM_STATUS store(std::span<uint8_t, 4> ipv4, const char* text) { return MAL_StrToIpAddress(ipv4.data(), text); }

RM_STATUS store(std::span<uint8_t, 6> mac, const char* text) {
  return text[0] != '\0' ? MAL_StrToMacAddress(mac.data(), text) : RM_STATUS_OK;
}

}  // namespace

RM_STATUS Field::set(const char* text) const {
  return std::visit([text](auto target) { return store(target, text != nullptr ? text : ""); }, target_);
}

RM_STATUS setNamed(const char* name, const char* text, std::initializer_list<NamedField> fields) {
  for (const NamedField& named : fields) {
    if (equalsIgnoringCase(textOrEmpty(name), named.name)) return named.field.set(text);
  }
  return RM_STATUS_ERROR_BAD_PARAM_NAME;
}

RM_STATUS setGiven(std::initializer_list<GivenField> fields) {
  for (const GivenField& given : fields) {
    if (textOrEmpty(given.text).empty()) continue;
    if (const RM_STATUS status = given.field.set(given.text)) return status;
  }
  return RM_STATUS_OK;
}

}  // namespace hbarm::harness

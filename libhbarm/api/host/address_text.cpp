// Host lists compare addresses as text, so this form must stay as it is. It is not that of inet_ntop.
#include <hbarm/host_list.h>

#include "base/text.h"

namespace hbarm {
namespace {

constexpr size_t kGroupCount = 8;

std::string lcrm_IPv6WordToStrA(uint8_t high, uint8_t low) { return formatText("%x", high << 8 | low); }

/// The first run of zero groups is left out, however short; one that reaches the end keeps its last group.
std::string ipv6Text(const uint8_t* address) {
  enum class Run { Ahead, Inside, Behind } run = Run::Ahead;
  std::string text;
  for (size_t group = 0; group < kGroupCount; ++group) {
    const std::string digits = lcrm_IPv6WordToStrA(address[2 * group], address[2 * group + 1]);
    if (digits == "0" && run != Run::Behind && group + 1 < kGroupCount) {
      if (run == Run::Ahead) text += ':';
      run = Run::Inside;
      continue;
    }
    if (run == Run::Inside) run = Run::Behind;
    if (group != 0) text += ':';
    text += digits;
  }
  return text;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

char* CRM_IPtoStrA(const RM_IP_INFO* address, char* text) try {
  const uint8_t* bytes = address->address;
  const bool isIpv6 = (address->flags & RM_IP_FLAG_IPV6) != 0;
  copyText({text, RM_IP_TEXT_SIZE},
           isIpv6 ? ipv6Text(bytes) : formatText("%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]));
  return text;
} catch (const std::exception&) {
  text[0] = '\0';
  return text;
}

wchar_t* CRM_IPtoStrW(const RM_IP_INFO* /*address*/, wchar_t* text) {
  text[0] = L'\0';
  return text;
}

char* RM_IPtoStrA(const RM_IP_INFO* address, char* text) { return CRM_IPtoStrA(address, text); }

wchar_t* RM_IPtoStrW(const RM_IP_INFO* address, wchar_t* text) { return CRM_IPtoStrW(address, text); }

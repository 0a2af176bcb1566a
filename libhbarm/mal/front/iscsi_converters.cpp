#include "mal/front/iscsi_converters.h"

#include <hbarm/iscsi.h>

#include "base/bytes.h"
#include "base/text.h"

void hbarm::iSCSI_CopyFromMal_IPv6Address(RM_ISCSI_PORTAL* to, const uint8_t* address, uint32_t port) {
  to->flags |= RM_ISCSI_PORTAL_IPV6;
  to->port = static_cast<uint16_t>(port);
  std::copy_n(address, sizeof to->address, to->address);
}

using namespace hbarm;

void iSCSI_CopyFromMal_Connection(RM_ISCSI_CONNECTION* to, const MAL_CONNECTION_PROPERTIES* from) {
  if (to == nullptr || from == nullptr) return;
  if ((from->Flags & MAL_FLAG_IPV6) != 0) {
    iSCSI_CopyFromMal_IPv6Address(&to->source, from->SourceIPAddress.IPv6.address, from->SourcePortNumber);
    iSCSI_CopyFromMal_IPv6Address(&to->destination, from->DestinationIPAddress.IPv6.address,
                                  from->DestinationPortNumber);
    iSCSI_CopyFromMal_IPv6Address(&to->redirectedDestination, from->RedirectedDestinationIPAddress.IPv6.address,
                                  from->RedirectedDestinationPort);
  }
  iSCSI_CopyFromMal_ConnectionNegoLoginOptions(to->negotiatedLoginOptions, from);
  to->connectionId = from->iSCSIConnectionID;
  iSCSI_CopyFromMal_ConnectionStatus(&to->status, from->Status);
}

RM_STATUS iSCSI_validate_InitName(const char* name) {
  constexpr size_t kLongestName = 223;
  if (name == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  const std::string_view checked(name, strnlen(name, kLongestName));
  const auto isAllowed = [](char c) {
    return (lowerCase(c) >= 'a' && lowerCase(c) <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == ':' || c == '-';
  };
  return std::all_of(checked.begin(), checked.end(), isAllowed) ? RM_STATUS_OK : RM_STATUS_ERROR;
}

int32_t iSCSI_LunStrToLunNum(const char* text) {
  constexpr size_t kDigits = 16;
  constexpr uint16_t kWithoutAddressMethod = 0x3FFF;
  const std::string_view digits = textOrEmpty(text);
  if (digits.size() != kDigits) return 0;
  uint16_t firstTwoBytes = 0;
  std::from_chars(digits.end() - 4, digits.end(), firstTwoBytes, 16);
  return swap16(firstTwoBytes) & kWithoutAddressMethod;
}

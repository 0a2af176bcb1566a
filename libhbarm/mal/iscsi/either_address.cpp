#include "mal/iscsi/either_address.h"

#include <algorithm>
#include <array>

#include "base/bytes.h"
#include "mal/client/addresses.h"

namespace hbarm::mal {

RM_STATUS readAddresses(MAL_TAG node, AddressOf owner, const char* sample, Rows rows, uint8_t* flags) {
  Value text;
  const Node sampled = Node(node).read(sample, text.buffer());
  if (!sampled && owner == AddressOf::Server) return sampled.status();
  const bool ipv4 = IsIpv4(text.c_str());

  constexpr size_t kMostRows = 3;
  std::array<MAL_IP_ADDRESS, kMostRows> found{};
  std::array<MAL_PROPERTY_ROW, kMostRows> halves{};
  const auto count = static_cast<uint32_t>(std::min(rows.size(), kMostRows));
  for (uint32_t i = 0; i < count; ++i) {
    const char* const name = std::data(rows)[i].name;
    if (ipv4) {
      halves[i] = MAL_ROW(name, found[i].IPv4);
    } else {
      halves[i] = MAL_ROW(name, found[i].IPv6);
    }
  }
  const RM_STATUS status = (ipv4 ? MAL_GetIpAddrProperties : MAL_GetIpV6AddrProperties)(node, count, halves.data());
  if (status != RM_STATUS_OK && (ipv4 || owner != AddressOf::Connection)) return status;

  for (uint32_t i = 0; i < count; ++i) {
    auto& address = *static_cast<MAL_IP_ADDRESS*>(std::data(rows)[i].field);
    if (ipv4) {
      copyBytes(address.IPv4, found[i].IPv4);
    } else {
      address.IPv6 = found[i].IPv6;
      if (owner != AddressOf::Server) Ipv6AddressToString(address.IPv6.address, address.IPv6.text);
    }
  }
  *flags = ipv4 ? *flags & ~MAL_FLAG_IPV6 : *flags | MAL_FLAG_IPV6;
  return status;
}

}  // namespace hbarm::mal

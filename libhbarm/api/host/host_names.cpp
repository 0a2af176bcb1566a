#include "api/host/host_names.h"

#include <hbarm/ip_address_table.h>
#include <sys/utsname.h>

#include "base/bytes.h"

namespace hbarm {

std::optional<std::string> localHostName() {
  utsname system{};
  return uname(&system) == 0 ? std::optional<std::string>(system.nodename) : std::nullopt;
}

bool IsProxyLocalhost(HBA_NAME name) {
  constexpr uint32_t kLoopback = 0x7F000001;
  constexpr size_t kAddressInName = 4;
  if (name.wwn[1] != RM_HOST_NAME_MARK) return ByteReader(name.wwn, kAddressInName).be32() == kLoopback;
  RM_IP_INFO host{};
  return IPAddrTbl_GetIpAddress(name, &host) == RM_STATUS_OK && (host.flags & RM_IP_FLAG_IPV6) == 0 &&
         ByteReader(host.address).be32() == kLoopback;
}

}  // namespace hbarm

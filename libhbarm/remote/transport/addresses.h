// Between the interface's address record and the socket layer's.
#pragma once

#include <hbarm/ip_info.h>
#include <netinet/in.h>

namespace hbarm {

union SocketAddress {
  socklen_t size() const { return generic.sa_family == AF_INET6 ? sizeof ipv6 : sizeof ipv4; }

  sockaddr_in6 ipv6;
  sockaddr_in ipv4;
  sockaddr generic;
};

/// The record's port is in host order.
SocketAddress socketAddressOf(const RM_IP_INFO& record);

/// Sets the record's address bytes and kind, and nothing else. False for an address that is not IP.
bool storeAddress(const SocketAddress& address, RM_IP_INFO& record);

}  // namespace hbarm

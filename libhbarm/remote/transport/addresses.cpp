#include "remote/transport/addresses.h"

#include <netdb.h>
#include <sys/utsname.h>

#include <memory>

#include "base/bytes.h"
#include "remote/transport/socket.h"

namespace hbarm {
namespace {

using Resolution = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

/// Null when the name is unknown.
Resolution resolve(const char* name, addrinfo hints) {
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* results = nullptr;
  return {getaddrinfo(name, nullptr, &hints, &results) == 0 ? results : nullptr, freeaddrinfo};
}

SocketAddress addressOf(const addrinfo& result) {
  SocketAddress address{};
  copyBytes(mutableBytesOf(address), bytesAt(result.ai_addr, result.ai_addrlen));
  return address;
}

}  // namespace

SocketAddress socketAddressOf(const RM_IP_INFO& record) {
  ByteReader in(record.address);
  if (isIpv6(record)) {
    return {.ipv6 = {.sin6_family = AF_INET6, .sin6_port = htons(record.port), .sin6_addr = in.read<in6_addr>()}};
  }
  return {.ipv4 = {.sin_family = AF_INET, .sin_port = htons(record.port), .sin_addr = in.read<in_addr>()}};
}

bool storeAddress(const SocketAddress& address, RM_IP_INFO& record) {
  switch (address.generic.sa_family) {
    case AF_INET:
      ByteWriter(record.address).write(address.ipv4.sin_addr);
      record.flags &= ~RM_IP_FLAG_IPV6;
      return true;
    case AF_INET6:
      ByteWriter(record.address).write(address.ipv6.sin6_addr);
      record.flags |= RM_IP_FLAG_IPV6;
      return true;
    default: return false;
  }
}

}  // namespace hbarm

using namespace hbarm;

uint32_t OOB_CvnIpInfoEqual(const RM_IP_INFO* a, const RM_IP_INFO* b) {
  return a->port == b->port && isIpv6(*a) == isIpv6(*b) &&
         std::memcmp(a->address, b->address, isIpv6(*a) ? sizeof(in6_addr) : sizeof(in_addr)) == 0;
}

uint32_t CvnOBHostStr2Net(const char* name, uint32_t* address) {
  const Resolution results = resolve(name, {.ai_family = AF_INET});
  if (!results) return OOB_UNKNOWN_HOST;
  *address = addressOf(*results).ipv4.sin_addr.s_addr;
  return OOB_OK;
}

uint32_t OOB_CvnOBHostStr2Net(const char* name, uint32_t* address) { return CvnOBHostStr2Net(name, address); }

uint32_t CvnOBHostStr2Net6(const char* name, RM_IP_INFO* record) {
  ByteWriter(record->address).le64(0);
  const Resolution results = resolve(name, {.ai_flags = AI_ALL | AI_ADDRCONFIG});
  return results && storeAddress(addressOf(*results), *record) ? OOB_OK : OOB_UNKNOWN_HOST;
}

uint32_t CvnGetLocalHostAddrs(uint32_t capacity, RM_IP_INFO* records) {
  utsname host{};
  if (uname(&host) != 0) return 0;
  const Resolution results = resolve(host.nodename, {.ai_protocol = IPPROTO_TCP});
  uint32_t count = 0;
  for (const addrinfo* result = results.get(); result != nullptr && count < capacity; result = result->ai_next) {
    RM_IP_INFO record{};
    if (storeAddress(addressOf(*result), record)) records[count++] = record;
  }
  return count;
}

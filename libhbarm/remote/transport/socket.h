// The transport's sockets. All are non-blocking, so that no polling thread ever waits for a peer.
#pragma once

#include <hbarm/oob.h>

#include "base/file.h"

namespace hbarm {

inline bool isIpv6(const RM_IP_INFO& address) { return (address.flags & RM_IP_FLAG_IPV6) != 0; }

/// Makes a write to a closed connection fail, where it would have ended the process.
uint32_t CvnSockInit();

Descriptor openStreamSocket(bool ipv6);

/// Non-blocking, without delay for small frames, reset by its close, and probed while it is idle.
uint32_t CvnSockSetOpMode(const Descriptor& socket);

/// Leaves the IPv4 side of a listener's port to the IPv4 listener.
uint32_t CvnSockSetOpModeIPv6(const Descriptor& socket);

/// Lets a listener take a port that connections of an earlier run still linger on.
void allowRebinding(const Descriptor& socket);

[[nodiscard]] bool bindToAnyAddress(const Descriptor& socket, bool ipv6, uint16_t port);

/// Connects to a peer, whose port is in host order, and waits so long for its answer.
uint32_t connectTo(const Descriptor& socket, const RM_IP_INFO& peer, int milliseconds);

/// One pending connection, if there is one. The peer's port is left in network order.
Descriptor acceptFrom(const Descriptor& listener, RM_IP_INFO& peer);

// Also true when the read or write would report the end of the connection.
bool isReadable(const Descriptor& socket, int milliseconds = 0);
bool isWritable(const Descriptor& socket);

/// The status for `errno`.
uint32_t CvnSockGetError();

/// Ends the sending direction and discards what the peer has sent.
void CvnSockShutdown(const Descriptor& socket);

}  // namespace hbarm

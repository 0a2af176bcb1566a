#include "remote/transport/socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>

#include "base/bytes.h"
#include "base/scope_exit.h"
#include "remote/transport/addresses.h"
#include "runtime/log.h"
#include "runtime/steady_clock.h"

namespace hbarm {
namespace {

constexpr int kOn = 1;

/// A peer that never stops sending must not hold up a shutdown; the close discards the rest.
constexpr int kMostDiscardingReads = 1024;

void pipehandler(int signal) {
  const int writeError = errno;
  traceLine(LogBit::Errors, "Thread %#lx received signal %d\n", pthread_self(), signal);
  errno = writeError;
}

void handleBrokenPipes(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

/// The handler's code goes away with the library; the signal stays harmless.
const ScopeExit kRetireHandlerAtUnload([] {
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == pipehandler) handleBrokenPipes(SIG_IGN);
});

template <class Value>
bool setOption(const Descriptor& socket, int level, int name, const Value& value) {
  return setsockopt(socket.get(), level, name, &value, sizeof value) == 0;
}

/// poll is never restarted after a signal, whatever SA_RESTART says, so a wait that a signal cuts goes on for the
/// time that remains.
int awaitEvents(const Descriptor& socket, short events, int milliseconds) {
  const SteadyTime deadline = steadyNow() + std::chrono::milliseconds(milliseconds);
  for (int remaining = milliseconds;;) {
    pollfd watched{.fd = socket.get(), .events = events};
    const int ready = poll(&watched, 1, remaining);
    if (ready >= 0 || errno != EINTR) return ready;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steadyNow());
    remaining = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
  }
}

uint32_t CvnSockCheckConnect(const Descriptor& socket, int milliseconds) {
  const int ready = awaitEvents(socket, POLLOUT, milliseconds);
  if (ready == 0) return OOB_CONNECT_TIMED_OUT;

  // A refused connect makes the socket writable too.
  int error = 0;
  socklen_t size = sizeof error;
  const bool connected = ready > 0 && getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  return connected ? OOB_OK : OOB_CONNECT_FAILED;
}

}  // namespace

uint32_t CvnSockInit() {
  handleBrokenPipes(pipehandler);
  return OOB_OK;
}

Descriptor openStreamSocket(bool ipv6) {
  return Descriptor(socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

uint32_t CvnSockSetOpMode(const Descriptor& socket) {
  if (ioctl(socket.get(), FIONBIO, &kOn) != 0 || !setOption(socket, IPPROTO_TCP, TCP_NODELAY, kOn)) {
    return OOB_SOCKET_FAILED;
  }
  setOption(socket, SOL_SOCKET, SO_LINGER, linger{.l_onoff = kOn, .l_linger = 0});
  // A peer whose host has gone sends nothing more, and its idle connection would stay for good.
  setOption(socket, SOL_SOCKET, SO_KEEPALIVE, kOn);
  return OOB_OK;
}

uint32_t CvnSockSetOpModeIPv6(const Descriptor& socket) {
  return setOption(socket, IPPROTO_IPV6, IPV6_V6ONLY, kOn) ? OOB_OK : OOB_SOCKET_FAILED;
}

void allowRebinding(const Descriptor& socket) { setOption(socket, SOL_SOCKET, SO_REUSEADDR, kOn); }

bool bindToAnyAddress(const Descriptor& socket, bool ipv6, uint16_t port) {
  const SocketAddress any = socketAddressOf({.port = port, .flags = static_cast<uint8_t>(ipv6 ? RM_IP_FLAG_IPV6 : 0)});
  return bind(socket.get(), &any.generic, any.size()) == 0;
}

uint32_t connectTo(const Descriptor& socket, const RM_IP_INFO& peer, int milliseconds) {
  const SocketAddress address = socketAddressOf(peer);
  if (connect(socket.get(), &address.generic, address.size()) == 0) return OOB_OK;
  if (CvnSockGetError() != OOB_IN_PROGRESS) return OOB_CONNECT_FAILED;
  return CvnSockCheckConnect(socket, milliseconds);
}

Descriptor acceptFrom(const Descriptor& listener, RM_IP_INFO& peer) {
  SocketAddress address{};
  socklen_t size = sizeof address;
  Descriptor accepted(accept4(listener.get(), &address.generic, &size, SOCK_CLOEXEC));
  peer = {};
  if (accepted && storeAddress(address, peer))
    peer.port = isIpv6(peer) ? address.ipv6.sin6_port : address.ipv4.sin_port;
  return accepted;
}

bool isReadable(const Descriptor& socket, int milliseconds) { return awaitEvents(socket, POLLIN, milliseconds) > 0; }

bool isWritable(const Descriptor& socket) { return awaitEvents(socket, POLLOUT, 0) > 0; }

uint32_t CvnSockGetError() {
  switch (errno) {
    case ECONNRESET: return OOB_CONNECTION_RESET;
    case EAGAIN:
    case EINPROGRESS: return OOB_IN_PROGRESS;
    case EPIPE:
    case ECONNREFUSED: return OOB_BROKEN_PIPE;
    default: return OOB_CONNECTION_BROKEN;
  }
}

void CvnSockShutdown(const Descriptor& socket) {
  shutdown(socket.get(), SHUT_WR);
  std::array<uint8_t, 256> scratch;
  for (int reads = 0; reads < kMostDiscardingReads; ++reads) {
    if (recv(socket.get(), scratch.data(), scratch.size(), MSG_DONTWAIT) <= 0) break;
  }
}

}  // namespace hbarm

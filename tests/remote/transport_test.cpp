#include "transport_test.h"

#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>

#include "base/text.h"
#include "support/host_files.h"

namespace test {
namespace {

std::atomic<int> threadsBeforeRefusal = -1;

std::mutex handlerLock;
std::function<uint32_t(const Request&)> currentHandler;

uint32_t onRequest(void* payload, uint32_t length, uint32_t tag, uint32_t connection) {
  std::unique_lock lock(handlerLock);
  const auto handler = currentHandler;
  lock.unlock();
  return handler({std::string(static_cast<const char*>(payload), length), tag, connection});
}

std::string bigEndian(uint32_t value) { return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)}; }

sockaddr_in ipv4Loopback(uint16_t port) { return {AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}}; }

template <class Address>
sockaddr* generic(Address& address) {
  return reinterpret_cast<sockaddr*>(&address);
}

}  // namespace

void lateInASecond() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto intoTheSecond = std::chrono::microseconds(now.tv_nsec / 1000);
  advanceClock((1900ms - intoTheSecond) % 1s);
}

RM_IP_INFO loopback(uint16_t port, bool ipv6) {
  if (ipv6) return {.address = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, .port = port, .flags = 1};
  return {.address = {127, 0, 0, 1}, .port = port};
}

std::string frameHeader(uint32_t tag, uint32_t length) {
  return "!!!CVNOBSTART!!!" + std::string{0, 1, 0, 0} + bigEndian(length) + bigEndian(tag);
}

RawSocket RawSocket::listeningOn(uint16_t port, bool ipv6) {
  const int descriptor = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
  sockaddr_in four = ipv4Loopback(port);
  sockaddr_in6 six{AF_INET6, htons(port), 0, in6addr_loopback};
  EXPECT_EQ(ipv6 ? bind(descriptor, generic(six), sizeof six) : bind(descriptor, generic(four), sizeof four), 0);
  EXPECT_EQ(listen(descriptor, 64), 0);
  return RawSocket(descriptor);
}

RawSocket RawSocket::connectedTo(uint16_t port, int receiveBuffer) {
  const int descriptor = socket(AF_INET, SOCK_STREAM, 0);
  // Before the connect, so that the window offered to the peer is that small too.
  if (receiveBuffer != 0) setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in address = ipv4Loopback(port);
  connect(descriptor, generic(address), sizeof address);  // A failure shows in what follows.
  return RawSocket(descriptor);
}

RawSocket RawSocket::accept() const { return RawSocket(::accept(socket_.get(), nullptr, nullptr)); }

bool RawSocket::send(std::string_view bytes) const {
  return ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == std::ssize(bytes);
}

std::string RawSocket::receive(size_t size) const {
  std::string bytes(size, '\0');
  bytes.resize(std::max<ssize_t>(recv(socket_.get(), bytes.data(), size, MSG_WAITALL), 0));
  return bytes;
}

short RawSocket::eventsNow(short events) const {
  pollfd watched{.fd = socket_.get(), .events = events};
  return poll(&watched, 1, 0) == 1 ? watched.revents : 0;
}

bool RawSocket::hasBeenClosed() const { return (eventsNow(POLLRDHUP) & (POLLRDHUP | POLLHUP | POLLERR)) != 0; }

bool RawSocket::hasBytesToRead() const { return (eventsNow(POLLIN) & POLLIN) != 0; }

void RawSocket::awaitDelivery() const {
  // The kernel's table has a row for each end: "local remote state unacknowledged:unread".
  const std::string port = hlk::base::formatText(":%04X", localPort());
  const testing::Matcher<std::string> delivered =
      testing::AllOf(ContainsRegex(port + " 0100007F:.... 01 00000000:"), ContainsRegex(port + " 01 .{8}:00000000"));
  EXPECT_TRUE(eventually([&] { return delivered.Matches(readFile("/proc/net/tcp")); }));
}

uint16_t RawSocket::localPort() const {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getsockname(socket_.get(), generic(address), &size);
  return ntohs(address.sin_port);
}

void TransportTest::SetUp() {
  shortenPausesBy(10);
  freezeClock(1'000'000);
  ASSERT_EQ(OOB_CvnOBTcpSockInit(), 0u);
}

void TransportTest::TearDown() {
  OOB_UnregisterForCTEventsFunc(0, 0);
  OOB_CvnOBTcpSockUninit();
}

uint32_t TransportTest::serve(Handler handler, uint32_t port) {
  {
    const std::lock_guard lock(handlerLock);
    currentHandler = std::move(handler);
  }
  uint32_t status = 99;
  EXPECT_EQ(OOB_RegisterForCTEventsFunc(port, 0, onRequest, 0, &status), 0u);
  return status;
}

uint32_t TransportTest::respond(const Request& request, const std::string& payload) {
  return OOB_SendMgmtResponseCommandFunc(0, payload.data(), payload.size(), request.tag, request.connection);
}

uint32_t TransportTest::open(const RM_IP_INFO& peer, bool fresh) {
  uint32_t handle = 0;
  EXPECT_EQ(OOB_CvnOBTcpSockOpenRemoteHost(&handle, 0, fresh, peer), 0u);
  return handle;
}

Reply TransportTest::ask(uint32_t handle, const std::string& request, uint32_t room, uint32_t seconds) {
  std::vector<char> response(room);
  uint32_t length = room;
  const uint32_t status =
      OOB_SendMgmtCommand(handle, 0, request.data(), request.size(), response.data(), &length, seconds);
  return {status, std::string(response.data(), status == 0 ? std::min(room, length) : 0), length};
}

void TransportTest::refuseThreadAfter(int count) { threadsBeforeRefusal = count; }

}  // namespace test

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*), void* argument) noexcept {
  if (test::threadsBeforeRefusal >= 0 && test::threadsBeforeRefusal-- == 0) return EAGAIN;
  static auto* const create = reinterpret_cast<decltype(&pthread_create)>(dlsym(RTLD_NEXT, "pthread_create"));
  return create(thread, attributes, body, argument);
}

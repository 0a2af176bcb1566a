// The transport over real loopback sockets, and a peer that speaks bytes.
#pragma once

#include <hbarm/oob.h>

#include <functional>
#include <future>

#include "base/file.h"
#include "support/host_test.h"
#include "support/test_time.h"

namespace test {

inline constexpr uint16_t kServerPort = 23333;

/// Moves both clocks on to 0.9 s past a whole second of the steady clock, where a deadline that counted whole seconds
/// would end 0.9 s early.
void lateInASecond();

RM_IP_INFO loopback(uint16_t port, bool ipv6 = false);

std::string frameHeader(uint32_t tag, uint32_t length);
inline std::string frame(uint32_t tag, const std::string& payload) {
  return frameHeader(tag, payload.size()) + payload;
}

class RawSocket {
 public:
  static RawSocket listeningOn(uint16_t port, bool ipv6 = false);
  /// With a receive buffer of about that many bytes, when it is not 0.
  static RawSocket connectedTo(uint16_t port, int receiveBuffer = 0);

  RawSocket accept() const;
  /// False when the other side has gone.
  bool send(std::string_view bytes) const;
  /// Fewer bytes only when the other side has gone.
  std::string receive(size_t size) const;
  bool closedByPeer() const { return receive(1).empty(); }
  // Without waiting, and without taking what is still to be read.
  bool hasBeenClosed() const;
  bool hasBytesToRead() const;
  /// Waits until the other side has read all that was sent.
  void awaitDelivery() const;
  uint16_t localPort() const;
  void close() { socket_.reset(); }

 private:
  explicit RawSocket(int descriptor) : socket_(descriptor) {}
  short eventsNow(short events) const;
  hlk::base::Descriptor socket_;
};

struct Request {
  std::string payload;
  uint32_t tag;
  uint32_t connection;
};

struct Reply {
  bool operator==(const Reply&) const = default;
  friend void PrintTo(const Reply& r, std::ostream* out) { *out << r.status << " " << r.payload << " " << r.length; }

  uint32_t status;
  std::string payload;
  uint32_t length = payload.size();
};

/// The wall clock stands still, so nothing times out until a story moves it.
class TransportTest : public testing::Test {
 protected:
  using Handler = std::function<uint32_t(const Request&)>;

  void SetUp() override;
  void TearDown() override;

  /// Returns the start status.
  static uint32_t serve(Handler handler, uint32_t port = 0);
  static uint32_t respond(const Request& request, const std::string& payload);
  static uint32_t echo(const Request& request) { return respond(request, "re:" + request.payload); }

  static uint32_t open(const RM_IP_INFO& peer, bool fresh = false);
  static Reply ask(uint32_t handle, const std::string& request, uint32_t room = 100, uint32_t seconds = 600);
  static std::future<Reply> askLater(uint32_t handle, const std::string& request, uint32_t room = 100,
                                     uint32_t seconds = 600) {
    return std::async(std::launch::async, ask, handle, request, room, seconds);
  }

  /// So many further threads can be started; the one after them cannot.
  static void refuseThreadAfter(int count);
};

}  // namespace test

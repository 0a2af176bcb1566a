#include <netinet/in.h>
#include <sys/socket.h>

#include <thread>

#include "support/signal_storm.h"
#include "transport_test.h"

namespace test {
namespace {

/// A client connected to a raw server.
class Client : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    handle = open(loopback(5000));
    peer = listener.accept();
  }

  /// Returns once the request, of one byte, has arrived.
  std::future<Reply> awaitRequest(uint32_t room = 100, uint32_t seconds = 600) {
    auto reply = askLater(handle, "?", room, seconds);
    EXPECT_EQ(peer->receive(29), frame(nextTag++, "?"));
    return reply;
  }

  RawSocket listener = RawSocket::listeningOn(5000);
  std::optional<RawSocket> peer;
  uint32_t handle = 0;
  uint32_t nextTag = 0;
};

TEST_F(Client, SendsTheExactFrameAndTakesTheAnswerWithItsTag) {
  EXPECT_EQ(handle, 0x10000u);
  auto reply = askLater(handle, "ping");
  EXPECT_EQ(peer->receive(32), std::string("!!!CVNOBSTART!!!\0\1\0\0\0\0\0\4\0\0\0\0ping", 32));
  peer->send(frame(7, frame(0, "inside a stranger")) + frame(0, "pong"));
  EXPECT_EQ(reply.get(), (Reply{0, "pong"}));
}

TEST_F(Client, ALongResponseIsCutAndReportsItsFullLength) {
  auto cut = awaitRequest(4);
  auto huge = awaitRequest(2);
  auto empty = awaitRequest();
  peer->send(frame(0, "0123456789") + frameHeader(1, 0xFFFFFFFF) + "abc" + frame(2, ""));
  EXPECT_EQ(cut.get(), (Reply{0, "0123", 10}));
  EXPECT_EQ(huge.get(), (Reply{0, "ab", 0xFFFFFFFF}));
  EXPECT_EQ(empty.get(), (Reply{0, ""}));
}

TEST_F(Client, SilenceTimesOutWithoutCostingAHalfReceivedResponse) {
  EXPECT_EQ(ask(handle, "?", 100, 0).status, 1009u);
  auto impatient = awaitRequest(100, 600);
  auto patient = awaitRequest(100, 0xFFFFFFFF);
  peer->send(frameHeader(1, 8) + "half");
  peer->awaitDelivery();
  // Setting the time of day moves no deadline, either way.
  stepWallClock(1h);
  usleep(500'000);
  EXPECT_EQ(impatient.wait_for(0s), std::future_status::timeout);
  stepWallClock(-2h);
  advanceClock(600s);
  EXPECT_EQ(impatient.get(), (Reply{1009, ""}));
  peer->send("done");
  EXPECT_EQ(patient.get(), (Reply{0, "halfdone"}));
}

TEST_F(Client, ATimeOutEndsNeitherBeforeItsSecondsNorAfterThem) {
  for (const std::chrono::seconds timeout : {1s, 2s, 5s}) {
    SCOPED_TRACE(timeout.count());
    lateInASecond();
    auto reply = awaitRequest(100, timeout.count());
    advanceClock(timeout - 1ms);
    usleep(500'000);
    EXPECT_EQ(reply.wait_for(0s), std::future_status::timeout);
    advanceClock(1ms);
    ASSERT_EQ(reply.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(reply.get(), (Reply{1009, ""}));
  }
}

TEST_F(Client, APeerThatClosesBreaksTheConnectionUntilItsOwnerClosesIt) {
  auto reply = awaitRequest();
  peer->send(frameHeader(0, 8) + "half");
  peer->close();
  EXPECT_EQ(reply.get(), (Reply{1018, ""}));
  EXPECT_EQ(ask(handle, "?").status, 1018u);

  EXPECT_EQ(open(loopback(5000), /*fresh=*/true), 0x20000u);
  EXPECT_EQ(ask(handle, "?").status, 1020u);
  EXPECT_EQ(ask(0x20020, "?").status, 1020u);
}

TEST_F(Client, TwentyRequestsWaitAndALocalCloseCutsThemOff) {
  std::vector<std::future<Reply>> replies;
  for (int i = 0; i < 20; ++i) replies.push_back(awaitRequest());
  EXPECT_EQ(ask(handle, "?").status, 1003u);

  OOB_CvnOBTcpSockOpenCacheControl(0);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(handle), 0u);
  for (auto& reply : replies) EXPECT_EQ(reply.get(), (Reply{1019, ""}));
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(handle), 1020u);
}

TEST_F(Client, ARequestThatWasGivenUpIsWithdrawnAndItsFrameStaysWhole) {
  const std::string large(16 << 20, 'x');
  auto givenUp = askLater(handle, large, 100, 1);
  // The peer reads nothing yet, so the frame is still being written at its deadline, and a second later.
  ASSERT_TRUE(eventually([&] { return peer->hasBytesToRead(); }));
  advanceClock(1999ms);
  usleep(500'000);
  EXPECT_EQ(givenUp.wait_for(0s), std::future_status::timeout);
  advanceClock(1ms);
  EXPECT_EQ(givenUp.get(), (Reply{1001, ""}));

  auto next = askLater(handle, "?");
  EXPECT_TRUE(peer->receive(large.size() + 28 + 29) == frame(0, large) + frame(1, "?"));
  peer->send(frame(0, "late") + frame(1, "prompt"));
  EXPECT_EQ(next.get(), (Reply{0, "prompt"}));
}

TEST_F(Client, OpenFailures) {
  // With the cache on, a failed open leaves no handle behind, whatever the caller held there.
  const auto failedOpen = [](uint16_t localPort, const RM_IP_INFO& peer) {
    uint32_t other = 0xDEAD;
    const uint32_t status = OOB_CvnOBTcpSockOpenRemoteHost(&other, localPort, 0, peer);
    EXPECT_EQ(other, 0u) << status;
    return status;
  };
  EXPECT_EQ(failedOpen(0, loopback(5001)), 1008u);
  EXPECT_EQ(failedOpen(0, loopback(5001, true)), 1008u);
  EXPECT_EQ(failedOpen(5000, loopback(5000)), 1006u);
  for (int i = 1; i < 32; ++i) open(loopback(5000));
  EXPECT_EQ(failedOpen(0, loopback(5000)), 1004u);
  EXPECT_EQ(OOB_CvnOBTcpSockInit(), 1010u);

  EXPECT_EQ(OOB_CvnOBTcpSockUninit(), 0u);
  EXPECT_EQ(OOB_CvnOBTcpSockUninit(), 1011u);
  EXPECT_EQ(failedOpen(0, loopback(5000)), 1011u);
  EXPECT_EQ(ask(handle, "?").status, 1011u);
}

/// A connect whose peer never answers: the listener's queue is full, so the kernel drops each new SYN. The clocks run,
/// since the connect's wait is real.
TEST(Connect, WaitsItsWholeTimeThroughASignalStorm) {
  using hlk::base::Descriptor;
  ASSERT_EQ(OOB_CvnOBTcpSockInit(), 0u);
  constexpr uint16_t kPort = 5002;
  const sockaddr_in address{AF_INET, htons(kPort), {htonl(INADDR_LOOPBACK)}};
  const auto* const generic = reinterpret_cast<const sockaddr*>(&address);
  const Descriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_EQ(bind(listener.get(), generic, sizeof address), 0);
  ASSERT_EQ(listen(listener.get(), 0), 0);
  std::vector<Descriptor> queued;
  for (int i = 0; i < 3; ++i) {
    queued.emplace_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    connect(queued.back().get(), generic, sizeof address);
  }

  for (const bool storm : {false, true}) {
    SCOPED_TRACE(storm ? "a storm of signals" : "no signal");
    const unsigned sentBefore = SignalStorm::sent();
    uint32_t status = 0;
    std::chrono::steady_clock::duration waited{};
    std::thread opener([&] {
      std::optional<SignalStorm> signals;
      if (storm) signals.emplace(pthread_self());
      uint32_t handle = 0;
      const auto start = std::chrono::steady_clock::now();
      status = OOB_CvnOBTcpSockOpenRemoteHost(&handle, 0, 0, loopback(kPort));
      waited = std::chrono::steady_clock::now() - start;
    });
    opener.join();
    EXPECT_EQ(status, 1023u);
    EXPECT_GE(waited, 400ms);
    EXPECT_LT(waited, 1500ms);
    if (storm) {
      EXPECT_GT(SignalStorm::sent(), sentBefore + 10);
    }
  }
  OOB_CvnOBTcpSockUninit();
}

using Cache = Client;

TEST_F(Cache, HandsAnIdleConnectionOutAgainButNeverSharesOne) {
  const uint32_t second = open(loopback(5000));
  EXPECT_NE(second, handle);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(second), 0u);
  EXPECT_TRUE(listener.accept().closedByPeer());

  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(handle), 0u);
  EXPECT_EQ(open(loopback(5000)), handle);
}

TEST_F(Cache, EvictsTheIdleConnectionThatWasUsedLongestAgo) {
  std::vector<RawSocket> listeners;
  std::vector<uint32_t> handles;
  const auto use = [](uint16_t port) {
    const uint32_t used = open(loopback(port));
    OOB_CvnOBTcpSockCloseRemoteHost(used);
    return used;
  };
  for (uint16_t port = 6000; port < 6016; ++port) listeners.push_back(RawSocket::listeningOn(port));
  for (uint16_t port = 6000; port < 6015; ++port) handles.push_back(use(port));
  EXPECT_EQ(use(6000), handles[0]);

  use(6015);
  EXPECT_TRUE(listeners[1].accept().closedByPeer());
  EXPECT_EQ(use(6000), handles[0]);
  EXPECT_EQ(use(6002), handles[2]);
  EXPECT_NE(use(6001), handles[1]);
}

TEST_F(Cache, AFlushClosesOnlyIdleConnections) {
  const RawSocket other = RawSocket::listeningOn(5001);
  OOB_CvnOBTcpSockCloseRemoteHost(open(loopback(5001)));
  EXPECT_EQ(OOB_CvnOBTcpSockOpenCacheControl(3), 1u);
  EXPECT_EQ(OOB_CvnOBTcpSockOpenCacheControl(-1), 1u);
  EXPECT_TRUE(other.accept().closedByPeer());

  auto reply = awaitRequest();
  peer->send(frame(0, "still here"));
  EXPECT_EQ(reply.get().status, 0u);
}

}  // namespace
}  // namespace test

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <map>

#include "runtime/log.h"
#include "support/child_process.h"
#include "support/host_files.h"
#include "transport_test.h"

namespace test {
namespace {

class Server : public TransportTest {
 protected:
  static bool echoes(const RawSocket& client) {
    return client.send(frame(9, "hi")) && client.receive(33) == frame(9, "re:hi");
  }
  static size_t entriesIn(const char* folder) { return filesIn(folder).size(); }
};

TEST_F(Server, AnswersOverIpv4AndIpv6UpToTheLongestRequest) {
  ASSERT_EQ(serve(echo, 1023), 0u);
  std::string longest(65535, '\0');
  for (size_t i = 0; i < longest.size(); ++i) longest[i] = static_cast<char>(i % 251);

  for (const bool ipv6 : {false, true}) {
    const uint32_t handle = open(loopback(kServerPort, ipv6));
    EXPECT_EQ(ask(handle, "list"), (Reply{0, "re:list"}));
    EXPECT_EQ(ask(handle, ""), (Reply{0, "re:"}));
    EXPECT_TRUE(ask(handle, longest, 70000) == (Reply{0, "re:" + longest}));
  }
}

TEST_F(Server, FindsAFrameThatComesInPiecesBehindGarbage) {
  ASSERT_EQ(serve(echo), 0u);
  const RawSocket client = RawSocket::connectedTo(kServerPort);
  std::string request = frame(0x01020304, "in pieces");
  request[16] = 0x55;  // Any version will do.
  for (const std::string& piece : {std::string(20000, 'g') + "!!!CVNOBSTOP!!!!" + request.substr(0, 10),
                                   request.substr(10, 18), request.substr(28, 3), request.substr(31)}) {
    client.send(piece);
    client.awaitDelivery();
  }
  EXPECT_EQ(client.receive(40), frame(0x01020304, "re:in pieces"));
}

TEST_F(Server, HostilePeersCostOthersNothing) {
  ASSERT_EQ(serve(echo), 0u);
  const RawSocket oversized = RawSocket::connectedTo(kServerPort);
  for (const uint32_t length : {65536u, 0xFFFFFFFFu}) {
    oversized.send(frameHeader(1, length) + frame(2, "dropped with it"));
    oversized.awaitDelivery();
  }
  EXPECT_TRUE(echoes(oversized));

  // One cut frame ends with its connection, the other with the server.
  RawSocket leaves = RawSocket::connectedTo(kServerPort);
  const RawSocket stays = RawSocket::connectedTo(kServerPort);
  for (const RawSocket* cut : {&std::as_const(leaves), &stays}) {
    cut->send(frameHeader(1, 65535) + "cut");
    cut->awaitDelivery();
  }
  leaves.close();

  const auto flood = std::async(std::launch::async, [] {
    const RawSocket flooder = RawSocket::connectedTo(kServerPort);
    for (const std::string noise(1 << 20, '!'); flooder.send(noise);) {
    }
  });
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(echoes(oversized));
  OOB_UnregisterForCTEventsFunc(0, 0);
}

TEST_F(Server, RequestsBeyondItsItemsAndItsBufferWaitTheirTurn) {
  std::atomic<uint32_t> served = 0;
  Signal go;
  ASSERT_EQ(serve([&](const Request& request) {
              if (request.tag == 0) go.await();
              EXPECT_EQ(request.tag, served++);
              return 0;
            }),
            0u);
  const RawSocket client = RawSocket::connectedTo(kServerPort);
  for (uint32_t tag = 0; tag < 20; ++tag) client.send(frame(tag, std::string(1000, 'x')));
  client.awaitDelivery();
  for (uint32_t tag = 20; tag < 50; ++tag) client.send(frame(tag, std::string(1000, 'x')));
  usleep(500'000);
  go.send();
  EXPECT_TRUE(eventually([&] { return served == 50; }));
  OOB_UnregisterForCTEventsFunc(0, 0);
}

TEST_F(Server, EveryRequestOfAPipelinedBurstGetsItsAnswer) {
  std::atomic<uint32_t> answered = 0;
  std::atomic<uint32_t> refused = 0;
  ASSERT_EQ(serve([&](const Request& request) {
              (echo(request) == 0 ? answered : refused)++;
              return 0;
            }),
            0u);
  const RawSocket client = RawSocket::connectedTo(kServerPort);
  std::string burst;
  std::string answers;
  for (uint32_t tag = 0; tag < 60; ++tag) {
    const std::string request = "r" + std::to_string(tag + 10);
    burst += frame(tag, request);
    answers += frame(tag, "re:" + request);
  }
  client.send(burst);
  ASSERT_TRUE(eventually([&] { return answered + refused == 60; }));
  ASSERT_EQ(refused, 0u);
  EXPECT_EQ(client.receive(answers.size()), answers);
}

TEST_F(Server, APeerThatNeverReadsLosesItsConnectionWhenItsAnswerIsOverdue) {
  std::map<std::string, uint32_t> answers;  // Read once the one callback thread has stopped.
  ASSERT_EQ(serve([&](const Request& request) {
              uint32_t status = 0;
              if (request.payload == "big") {
                status = respond(request, std::string(4 << 20, 'b'));
              } else {
                status = echo(request);
              }
              answers[request.payload] = status;
              return 0;
            }),
            0u);
  lateInASecond();
  const RawSocket stalled = RawSocket::connectedTo(kServerPort, 4096);
  stalled.send(frame(1, "big") + frame(2, "a") + frame(3, "b") + frame(4, "c"));
  // The answer has begun, and the peer's window stops it.
  ASSERT_TRUE(eventually([&] { return stalled.hasBytesToRead(); }));

  const uint32_t other = open(loopback(kServerPort));
  // Setting the time of day back gives it no longer.
  stepWallClock(-1h);
  advanceClock(60s - 1ms);
  usleep(500'000);
  EXPECT_FALSE(stalled.hasBeenClosed());
  advanceClock(1ms);
  // A time-out of a second ends the wait after 2 s of polls, while the big answer would have held the callback
  // thread for 61.
  EXPECT_EQ(ask(other, "next", 100, 1), (Reply{0, "re:next"}));
  EXPECT_EQ(ask(other, "and next", 100, 1), (Reply{0, "re:and next"}));
  EXPECT_TRUE(eventually([&] { return stalled.hasBeenClosed(); }));
  OOB_UnregisterForCTEventsFunc(0, 0);
  EXPECT_EQ(answers, (std::map<std::string, uint32_t>{{"and next", 0}, {"big", 1009}, {"next", 0}}));
}

TEST_F(Server, AHalfFrameLosesItsConnectionAfterHalfAMinuteAndAnIdleOneStays) {
  ASSERT_EQ(serve(echo), 0u);
  lateInASecond();
  const RawSocket idle = RawSocket::connectedTo(kServerPort);
  ASSERT_TRUE(echoes(idle));
  std::vector<RawSocket> halves;
  for (uint32_t tag = 0; tag < 29; ++tag) {
    const RawSocket& half = halves.emplace_back(RawSocket::connectedTo(kServerPort));
    ASSERT_TRUE(echoes(half));
    half.send(frameHeader(tag, 5000) + std::string(10, 'x'));
    half.awaitDelivery();
  }
  EXPECT_TRUE(RawSocket::connectedTo(kServerPort).closedByPeer());

  const auto anyClosed = [&] { return std::ranges::any_of(halves, &RawSocket::hasBeenClosed); };
  stepWallClock(-1h);
  advanceClock(30s - 1ms);
  usleep(500'000);
  EXPECT_FALSE(anyClosed());
  advanceClock(1ms);
  EXPECT_TRUE(eventually([&] { return std::ranges::all_of(halves, &RawSocket::hasBeenClosed); }));
  EXPECT_FALSE(idle.hasBeenClosed());
  EXPECT_TRUE(echoes(idle));
  EXPECT_TRUE(echoes(RawSocket::connectedTo(kServerPort)));
}

TEST_F(Server, SettingTheClockForwardCutsOffNoFrameUnderWay) {
  const std::string big(4 << 20, 'b');
  ASSERT_EQ(serve([&](const Request& request) {
              return respond(request, request.payload == "big" ? big : std::to_string(request.payload.size()));
            }),
            0u);
  const RawSocket sender = RawSocket::connectedTo(kServerPort);
  const std::string request = frame(1, std::string(60000, 'r'));
  sender.send(request.substr(0, 30000));
  sender.awaitDelivery();
  stepWallClock(1h);
  usleep(500'000);
  sender.send(request.substr(30000));
  EXPECT_EQ(sender.receive(33), frame(1, "60000"));

  const RawSocket reader = RawSocket::connectedTo(kServerPort, 4096);
  reader.send(frame(2, "big"));
  std::string answer = reader.receive(1 << 20);
  stepWallClock(1h);
  usleep(500'000);
  answer += reader.receive(28 + big.size() - answer.size());
  EXPECT_EQ(answer.size(), 28 + big.size());
  EXPECT_TRUE(answer == frame(2, big));
}

TEST_F(Server, BothEndsOfAConnectionProbeAnIdlePeer) {
  ASSERT_EQ(serve(echo), 0u);
  ASSERT_EQ(ask(open(loopback(kServerPort)), "").status, 0u);
  std::vector<int> probing;
  for (const std::string& name : filesIn("/proc/self/fd")) {
    const int descriptor = std::stoi(name);
    sockaddr_in local{};
    sockaddr_in remote{};
    socklen_t size = sizeof local;
    if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &size) != 0) continue;
    size = sizeof remote;
    if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&remote), &size) != 0) continue;
    if (ntohs(local.sin_port) != kServerPort && ntohs(remote.sin_port) != kServerPort) continue;
    int on = 0;
    size = sizeof on;
    getsockopt(descriptor, SOL_SOCKET, SO_KEEPALIVE, &on, &size);
    probing.push_back(on);
  }
  EXPECT_EQ(probing, (std::vector<int>{1, 1}));
}

TEST_F(Server, ABusyCallbackIsTriedThreeTimes) {
  std::string seen;
  ASSERT_EQ(serve([&](const Request& request) {
              seen += request.payload;
              return request.payload == "b" ? 1002 : respond(request, seen);
            }),
            0u);
  const RawSocket client = RawSocket::connectedTo(kServerPort);
  client.send(frame(1, "b") + frame(2, "."));
  EXPECT_EQ(client.receive(32), frame(2, "bbb."));
  OOB_UnregisterForCTEventsFunc(0, 0);
}

TEST_F(Server, AConnectionThatBreaksDuringItsCallbackIsFreedAfterIt) {
  std::promise<Request> arrived;
  Signal go;
  ASSERT_EQ(serve([&](const Request& request) {
              arrived.set_value(request);
              return go.await();
            }),
            0u);
  RawSocket client = RawSocket::connectedTo(kServerPort);
  client.send(frame(1, "taken") + frame(2, "dropped"));
  const Request request = arrived.get_future().get();

  RM_IP_INFO peer{};
  ASSERT_EQ(OOB_GetConnIpAddress(request.connection, &peer), 0u);
  const RM_IP_INFO expected = loopback(htons(client.localPort()));
  EXPECT_EQ(OOB_CvnIpInfoEqual(&peer, &expected), 1u);

  client.close();
  EXPECT_TRUE(eventually([&] { return respond(request, "late") == 1018; }));
  go.send();
  EXPECT_TRUE(eventually([&] { return respond(request, "late") == 1020; }));
  EXPECT_EQ(OOB_GetConnIpAddress(request.connection, &peer), 1020u);
}

TEST_F(Server, ThirtyBusyClientsGetTheirOwnAnswersAndTheNextIsTurnedAway) {
  ASSERT_EQ(serve(echo), 0u);
  std::vector<uint32_t> handles;
  for (int i = 0; i < 30; ++i) {
    handles.push_back(open(loopback(kServerPort, i % 2 == 1)));
    ASSERT_EQ(ask(handles.back(), "").status, 0u);
  }
  EXPECT_TRUE(RawSocket::connectedTo(kServerPort).closedByPeer());

  std::vector<std::future<Reply>> replies;
  for (size_t i = 0; i < 30 * 4; ++i) replies.push_back(askLater(handles[i % 30], std::to_string(i)));
  for (size_t i = 0; i < replies.size(); ++i) EXPECT_EQ(replies[i].get(), (Reply{0, "re:" + std::to_string(i)}));
}

TEST_F(Server, BothRolesStopAndStartAgain) {
  const size_t descriptors = entriesIn("/proc/self/fd");
  for (int run = 0; run < 3; ++run) {
    ASSERT_EQ(serve(echo, 1024), 0u);
    EXPECT_EQ(open(loopback(1024)), 0x10000u);
    EXPECT_EQ(ask(0x10000, "again"), (Reply{0, "re:again"}));
    EXPECT_EQ(OOB_UnregisterForCTEventsFunc(0, 0), 0u);
    EXPECT_EQ(respond({.connection = 0x10000}, ""), 1011u);
    EXPECT_EQ(OOB_CvnOBTcpSockUninit(), 0u);
    EXPECT_EQ(entriesIn("/proc/self/fd"), descriptors);
    ASSERT_EQ(OOB_CvnOBTcpSockInit(), 0u);
  }
}

TEST_F(Server, AThreadThatCannotStartLeavesNothingBehind) {
  OOB_CvnOBTcpSockUninit();
  const size_t threads = entriesIn("/proc/self/task");
  refuseThreadAfter(1);
  EXPECT_EQ(OOB_CvnOBTcpSockInit(), 1022u);
  for (int started = 0; started < 5; ++started) {
    refuseThreadAfter(started);
    EXPECT_EQ(consoleOf([] { serve(echo); }), "OOB Register for Events: CvnOBTcpSockStartServer() failed <1022>\n");
  }
  EXPECT_TRUE(eventually([&] { return entriesIn("/proc/self/task") <= threads; }));

  ASSERT_EQ(OOB_CvnOBTcpSockInit(), 0u);
  ASSERT_EQ(serve(echo), 0u);
  EXPECT_EQ(ask(open(loopback(kServerPort)), "").status, 0u);
}

TEST_F(Server, NeedsItsIpv4PortButNotItsIpv6One) {
  hbarm::LogFp = std::fopen("/tmp/log", "a");
  hbarm::Options.LOG_MODE = 0x2;
  const RawSocket ipv4 = RawSocket::listeningOn(5000);
  const RawSocket ipv6 = RawSocket::listeningOn(5001, true);
  EXPECT_EQ(serve(echo, 5000), 1006u);
  EXPECT_EQ(serve(echo, 5001), 0u);
  EXPECT_EQ(readFile("/tmp/log"), "\nStartServer_IPv6: bind IPv6 socket failed!");
  EXPECT_EQ(serve(echo, 5002), 1010u);
  EXPECT_TRUE(echoes(RawSocket::connectedTo(5001)));
  OOB_UnregisterForCTEventsFunc(0, 0);
}

}  // namespace
}  // namespace test

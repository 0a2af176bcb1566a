// The bytes that a peer sends to the out-of-band server and client, over real sockets, and GS requests.
// Input: logging, the receiver, the size of the pieces in which the bytes are sent, the bytes.
#include <arpa/inet.h>
#include <hbarm/oob.h>
#include <hbarm/secure_management.h>
#include <hbarm/sha1.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "base/file.h"
#include "harness/host.h"
#include "remote/transport/client.h"
#include "remote/transport/socket.h"
#include "support/firmware_images.h"
#include "support/test_time.h"

namespace fuzz {
namespace {

using hlk::base::Descriptor;

constexpr uint16_t kPeerPort = 23334;
constexpr int kPatienceMilliseconds = 10'000;

RM_IP_INFO loopback(uint16_t port) { return {.address = {127, 0, 0, 1}, .port = port}; }

/// libFuzzer's alarm may cut one wait short.
bool becomesReadable(const Descriptor& peer) {
  return hbarm::isReadable(peer, kPatienceMilliseconds) || hbarm::isReadable(peer, kPatienceMilliseconds);
}

void inspectRequest(Data request) {
  auto length = static_cast<uint32_t>(request.size());
  uint8_t* copy = request.data();
  if (convertGs3ToGs4(&copy, &length) == RM_STATUS_OK) {
    const std::array<uint8_t, SHA1_DIGEST_SIZE> digest{};
    verifyAntiReplayHash(copy, digest.data());
    require(convertGs4ToGs3(copy, &length) == RM_STATUS_OK && length == request.size(), "a conversion can be undone");
    std::free(copy);
  }
  convertGs4ToGs3(request.data(), &length);
  if (request.size() >= 12) isActiveGsCommand(sim::Memory(request).le16(10), request[0]);
}

/// Pauses behind each piece, so that the polling threads mostly meet them one by one; then hangs up.
void play(const Descriptor& peer, Input input) {
  constexpr size_t kMostPieces = 8;
  const size_t pieceSize = 1 + input.le16();
  for (size_t piece = 1; !input.empty(); ++piece) {
    const Data bytes = piece < kMostPieces ? input.take(pieceSize) : input.rest();
    send(peer.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    usleep(200'000);
  }
  shutdown(peer.get(), SHUT_WR);

  std::array<uint8_t, 4096> dropped;
  do {
    require(becomesReadable(peer), "the transport ends a connection that its peer has ended");
  } while (recv(peer.get(), dropped.data(), dropped.size(), 0) > 0);
}

uint32_t echo(void* payload, uint32_t length, uint32_t tag, uint32_t connection) {
  const auto* const bytes = static_cast<const uint8_t*>(payload);
  inspectRequest({bytes, bytes + length});
  return tag % 2 == 0 ? OOB_SendMgmtResponseCommandFunc(0, payload, length, tag, connection) : OOB_OK;
}

void sendToServer(Input input) {
  [[maybe_unused]] static const bool started = [] {
    uint32_t status = OOB_ERROR;
    OOB_RegisterForCTEventsFunc(0, 0, echo, 0, &status);
    require(status == OOB_OK, "the server starts");
    return true;
  }();
  const Descriptor peer = hbarm::openStreamSocket(false);
  hbarm::CvnSockSetOpMode(peer);
  if (hbarm::connectTo(peer, loopback(OOB_DEFAULT_PORT), kPatienceMilliseconds) == OOB_OK) play(peer, input);
}

Descriptor listenOn(uint16_t port) {
  Descriptor listener = hbarm::openStreamSocket(false);
  require(hbarm::bindToAnyAddress(listener, false, port) && listen(listener.get(), 1) == 0, "the peer can listen");
  return listener;
}

/// Three requests, with the tags 0 to 2, wait for their responses.
void sendToClient(Input input) {
  static const Descriptor listener = listenOn(kPeerPort);
  OOB_CvnOBTcpSockInit();
  uint32_t handle = 0;
  RM_IP_INFO address = loopback(kPeerPort);
  if (hbarm::CvnOBTcpSockOpenRemoteHost(&handle, 0, address) == OOB_OK) {
    const Descriptor peer = hbarm::acceptFrom(listener, address);
    hbarm::CvnSockSetOpMode(peer);
    std::array responses{Data(0), Data(16), Data(20'000)};
    std::array<hbarm::Completion, responses.size()> completions;
    for (size_t i = 0; i < responses.size(); ++i) {
      hbarm::CvnOBTcpSockSendReq(handle, {}, responses[i], 600, completions[i]);
      require(becomesReadable(peer), "a request is sent");
      std::array<uint8_t, 28> header;
      recv(peer.get(), header.data(), header.size(), 0);
    }
    play(peer, input);
    for (const auto& completion : completions) require(completion.flag, "every request ends with its connection");
  }
  OOB_CvnOBTcpSockUninit();
}

void convertRequest(Input input) {
  input.le16();
  inspectRequest(input.rest());
}

enum Receiver : uint8_t { kServer, kClient, kConverter };
constexpr void (*kReceivers[])(Input) = {sendToServer, sendToClient, convertRequest};

Data frame(uint32_t tag, const Data& payload) {
  Data header = dataOf("!!!CVNOBSTART!!!");
  header.resize(28);
  sim::Memory(header).setLe32(16, 0x100);
  sim::Memory(header).setBe32(20, payload.size());
  sim::Memory(header).setBe32(24, tag);
  return test::joined({header, payload});
}

}  // namespace

void run(Input input) {
  // Without any pause the polling threads would starve each other.
  test::shortenPausesBy(1000);
  chooseLogging(input);
  input.oneOf(kReceivers)(input);
}

std::vector<Data> seeds() {
  const Data request(260, 0x20);
  std::vector<Data> all{seed({kVerbose, kConverter, 0, 0}, request)};
  const Data streams[] = {test::joined({frame(0, request), frame(1, request), frame(2, {})}), frame(2, Data(10'000)),
                          test::joined(std::vector(25, frame(1, {1})))};
  for (const Data& stream : streams) {
    for (const Receiver receiver : {kServer, kClient}) all.push_back(seed({kQuiet, receiver, 99, 0}, stream));
  }
  return all;
}

}  // namespace fuzz

/*
 * Answers the driver's callbacks for CT, ELS and management frames, and routes CT requests to the
 * services that register themselves at program start. A CT request goes from sendCt to exchangeCt,
 * which picks the handler by address and command; the handler builds its answer with ctAccept or
 * ctReject. The callbacks that return a frame end in deliver, which counts the exchange and fills
 * the caller's last buffer.
 */
#include "sim/traffic/frames.h"

#include "sim/driver/attributes.h"
#include "sim/driver/refusals.h"

namespace sim {
namespace {

constexpr size_t kPreambleSize = 16;
constexpr uint8_t kUnableToPerform = 0x09;
constexpr uint8_t kCommandNotSupported = 0x0B;

std::map<std::pair<uint32_t, uint16_t>, CtHandler>& services() {
  // Built on first use, so ServesCt objects in other files can register in whatever order static
  // initialization runs. It is not destroyed at exit.
  static auto& all = *new std::map<std::pair<uint32_t, uint16_t>, CtHandler>;
  return all;
}

Data responseTo(Memory request, uint16_t code) {
  // The first 8 bytes of the request's preamble come back unchanged. The resize adds zeros for
  // bytes 8 to 15, of which the code takes 8 and 9.
  Data response = request.bytes(0, 8);
  response.resize(kPreambleSize);
  Memory(response).setBe16(8, code);
  return response;
}

/// GID_PN: the address of a port name.
Data lookUpAddress(Port&, Memory request) {
  constexpr uint8_t kNameNotRegistered = 0x02;
  const RemotePort* const remote = host().fabric.byWwpn(request.wwn(kPreambleSize));
  if (remote == nullptr) return ctReject(request, kUnableToPerform, kNameNotRegistered);
  Data address(4);
  Memory(address).setBe32(0, remote->fcId);
  return ctAccept(request, address);
}

/// Header word 12 holds the room and receives the length.
Status deliver(Port& port, const Request& request, const Data& response) {
  // Counted in words, so a 20-byte response adds 5, and counted even if it turns out not to fit.
  port.part<Statistics>().countExchange(1, static_cast<uint32_t>(response.size() / 4));
  // The window must be taken before word 12 is overwritten. The length is stored before the size
  // check, so a caller refused with kOutOfRange learns how much room it needs.
  const Memory room = request.buffers.back().window(0, request.word(12));
  request.setWord(12, static_cast<uint32_t>(response.size()));
  if (response.size() > room.size()) return kOutOfRange;
  room.setBytes(0, response);
  return kDone;
}

Status sendCt(Port& port, const Request& request) {
  const auto response = exchangeCt(port, request.word(16), request.buffers[0].window(0, request.word(8)));
  return response ? deliver(port, request, *response) : refusal::kNoResponse;
}

bool reaches(const Port& port, Wwn remote) { return port.linkUp() && host().fabric.byWwpn(remote) != nullptr; }

// The remote ports accept every management request, and have nothing to say.
Status sendManagementRequest(Port& port, const Request& request) {
  if (!reaches(port, request.buffers[0].wwn(0))) return refusal::kNoResponse;
  return deliver(port, request, ctAccept(request.buffers[1].window(0, request.word(8)), {}));
}

Status sendManagementResponse(Port& port, const Request& request) {
  IncomingRequests& incoming = port.part<IncomingRequests>();
  // Erasing the tag lets each request be answered once; an unknown or already answered tag is
  // refused.
  if (incoming.unanswered.erase(request.word(16)) == 0) return refusal::kNoResponse;
  incoming.responses[request.word(16)] = request.buffers[0].bytes(0, request.word(8));
  return kDone;
}

Data answerEls(Wwn remote, Data frame) {
  constexpr uint8_t kEcho = 0x10;
  constexpr uint8_t kReject = 0x01;
  constexpr uint8_t kAccept = 0x02;
  Echoes& echoes = host().part<Echoes>();
  // The driver hands a reject on with its reason behind the reply code.
  if (Memory(frame).u8(0) != kEcho) return {kReject, kCommandNotSupported, 0, 0};
  if (echoes.rejectReasons.contains(remote)) return {kReject, echoes.rejectReasons[remote], 0, 0};

  // An accepted ECHO is the request itself with the first byte replaced.
  frame[0] = kAccept;
  if (echoes.damaged != 0) {
    --echoes.damaged;
    // Inverting the bits guarantees a difference: 0x5A becomes 0xA5.
    frame.back() ^= 0xFF;
  }
  return frame;
}

Status sendEls(Port& port, const Request& request) {
  // The remote name stands at offset 8 here, but at offset 0 in a management request.
  const Wwn remote = request.buffers[0].wwn(8);
  if (!reaches(port, remote)) return refusal::kNoConnection;
  return deliver(port, request, answerEls(remote, request.buffers[1].bytes(0, request.word(8))));
}

const Serves kCallbacks{{142, sendCt}, {143, sendEls}, {148, sendManagementRequest}, {149, sendManagementResponse}};
const ServesCt kCommands{{kDirectoryServer, 0x0121, lookUpAddress}};

}  // namespace

ServesCt::ServesCt(std::initializer_list<Entry> entries) {
  for (const Entry& entry : entries) {
    // emplace keeps an existing entry and returns false. As the tables are built during static
    // initialization, a duplicate ends the program at start.
    if (!services().emplace(std::pair(entry.address, entry.command), entry.handler).second) {
      throw std::logic_error("a CT command is served twice");
    }
  }
}

Data ctAccept(Memory request, const Data& payload) {
  Data response = responseTo(request, 0x8002);
  response.insert(response.end(), payload.begin(), payload.end());
  return response;
}

Data ctReject(Memory request, uint8_t reason, uint8_t explanation) {
  Data response = responseTo(request, 0x8001);
  response[13] = reason;
  response[14] = explanation;
  return response;
}

std::optional<Data> exchangeCt(Port& port, uint32_t address, Memory request) {
  // The link is checked first, so a port without a link gets no frame at all, not even a reject
  // for an unknown command.
  if (!port.linkUp()) return std::nullopt;
  const auto service = services().find({address, request.be16(8)});
  return service != services().end() ? service->second(port, request) : ctReject(request, kCommandNotSupported);
}

}  // namespace sim

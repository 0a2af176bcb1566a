/*
 * Answers the management server's commands from the settings in ManagementServer, and offers the
 * HBA API's CT pass-through. Each command first passes unlessFaulty, where a configured frame or
 * reject takes precedence over the regular answer. passThrough reaches the same handlers through
 * exchangeCt. Payloads grow entry by entry, and the views into them are short-lived.
 */
#include "sim/traffic/management_server.h"

#include "sim/hbaapi/vendor_library.h"
#include "sim/traffic/frames.h"

namespace sim {
namespace {

constexpr uint8_t kLogicalError = 3;
constexpr uint32_t kDestinationNotInFabric = 5;

// Growing may move the bytes, so views taken earlier must not be used after this call. The result
// covers the appended bytes alone.
Memory extend(Data& payload, size_t size) {
  payload.resize(payload.size() + size);
  return Memory(payload).from(payload.size() - size);
}

// The payload's first word counts the entries, so it must exist before the first call. The size
// includes the entry's own 4-byte header, which is why an 8-byte name needs 12. Levels 1, 3 and 5
// lead to 5 entries in 4 + 12 + 8 + 3 * 8 = 48 bytes.
Memory addEntry(Data& payload, uint16_t tag, uint16_t size) {
  Memory(payload).setBe32(0, Memory(payload).be32(0) + 1);
  const Memory entry = extend(payload, size);
  entry.setBe16(0, tag);
  entry.setBe16(2, size);
  return entry.from(4);
}

Data describeFabric(Port& /*port*/, Memory request, ManagementServer& server) {
  if (request.u8(5) != 0x08) return ctReject(request, kLogicalError);
  Data payload(4);
  addEntry(payload, 1, 12).setWwn(0, host().fabric.name);
  addEntry(payload, 2, 8).setU8(0, server.levelsEnabled);
  for (const uint16_t level : server.levels) addEntry(payload, 3, 8).setBe16(0, level);
  return ctAccept(request, payload);
}

Data traceRoute(Port& port, Memory request, ManagementServer& server) {
  constexpr uint32_t kPortNameOfEightBytes = 0x00020008;
  // The request is the 16-byte preamble and 52 bytes of payload. The source name at 24 must be
  // that of the sending port; the destination follows at 36.
  const bool wellFormed = request.size() == 68 && request.u8(5) == 0x01 && request.be32(16) == 1 &&
                          request.be32(20) == kPortNameOfEightBytes && request.wwn(24) == port.wwpn &&
                          request.be32(32) == kPortNameOfEightBytes && request.be32(64) == 20;
  if (!wellFormed) return ctReject(request, kLogicalError);
  server.traceTokens.push_back(request.be32(44));

  const Wwn destination = request.wwn(36);
  // The destination may be a remote port or one of the simulated host's own ports.
  const bool known =
      host().fabric.byWwpn(destination) != nullptr || std::ranges::count(host().ports(), destination, &Port::wwpn) != 0;
  // A 32-byte head with the status at 24 and the hop count at 28, then 36 bytes for each hop: two
  // hops make 104.
  Data payload(32);
  Memory(payload).setBe32(24, known ? server.routeStatus : kDestinationNotInFabric);
  Memory(payload).setBe32(28, static_cast<uint32_t>(server.route.size()));
  for (const ManagementServer::Hop& hop : server.route) {
    const Memory entry = extend(payload, 36);
    entry.setWwn(0, hop.switchName);
    entry.setBe32(8, hop.domain);
    entry.setWwn(12, hop.ingress);
    entry.setBe32(20, hop.ingressNumber);
    entry.setWwn(24, hop.egress);
    entry.setBe32(32, hop.egressNumber);
  }
  return ctAccept(request, payload);
}

// The answer is a template argument, so each instance is a plain function that fits CtHandler.
template <Data (*kAnswer)(Port&, Memory, ManagementServer&)>
Data unlessFaulty(Port& port, Memory request) {
  ManagementServer& server = host().part<ManagementServer>();
  if (server.response) return *server.response;
  if (server.reject) return ctReject(request, server.reject->reason, server.reject->explanation);
  return kAnswer(port, request, server);
}

HBA_STATUS passThrough(HBA_HANDLE handle, void* request, HBA_UINT32 requestSize, void* response, HBA_UINT32 room) {
  return vendorLibrary().serve("HBA_SendCTPassThru", handle, [&](Port& port) -> HBA_STATUS {
    const Memory frame(request, requestSize);
    if (requestSize < 16 || requestSize % 4 != 0) return HBA_STATUS_ERROR_ARG;
    // Byte 4 of the preamble supplies the low byte of the address: 0xFA gives 0xFFFFFA, the
    // management server.
    auto answer = exchangeCt(port, 0xFFFF00 | frame.u8(4), frame);
    if (!answer) return HBA_STATUS_ERROR;
    // A longer answer is cut to the caller's room, and the call still succeeds.
    answer->resize(std::min<size_t>(answer->size(), room));
    Memory(response, room).setBytes(0, *answer);
    return HBA_STATUS_OK;
  });
}

const ServesCt kCommands{{kManagementServer, 0x0103, unlessFaulty<describeFabric>},
                         {kManagementServer, 0x0400, unlessFaulty<traceRoute>}};

const ProvidesEntryPoints kEntryPoints([](HBA_ENTRYPOINTSV2& table) { table.SendCTPassThruHandler = passThrough; });

}  // namespace
}  // namespace sim

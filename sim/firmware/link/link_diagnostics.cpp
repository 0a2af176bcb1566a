/*
 * Serves three FCoE commands that set a port's diagnostic state, control its D_Port test and fetch
 * the results. All three check the length and the addressed port first, then work on the port's
 * LinkDiagnostics. No test is actually run: the results are the values held there, which can be
 * held back for a number of polls.
 */
#include "sim/firmware/link/link_diagnostics.h"

namespace sim {
namespace {

constexpr size_t kPhasesThatFit = 16;

// The byte is 0x40 with the function number in the low bits, so function 1 answers to 0x41 only.
bool addresses(const Port& port, uint8_t portByte) { return portByte == (0x40 | port.function); }

SliStatus setDiagnosticState(Port& port, const SliRequest& request) {
  if (request.length != 4 || !addresses(port, request.payload.u8(18))) return kSliBadRequest;
  const uint8_t control = request.payload.u8(16);
  // Bit 2 says that the state is to change, and bit 0 gives the new one: 5 enters, 4 leaves, and 1
  // alone changes nothing.
  if ((control & 0x4) != 0) port.part<LinkDiagnostics>().inDiagnosticState = (control & 1) != 0;
  return kSliDone;
}

SliStatus setDPortMode(Port& port, const SliRequest& request) {
  if (request.length != 20 || !addresses(port, request.payload.u8(20))) return kSliBadRequest;
  LinkDiagnostics& link = port.part<LinkDiagnostics>();
  const uint8_t control = request.payload.u8(16);
  // Bits 1 to 3 choose the operation. 0x12 turns dynamic D_Port on and 0x02 turns it off; 4 starts
  // the test and 5 stops it; 6 asks for the settings.
  switch (control >> 1 & 7) {
    case 1: link.dynamicDPort = (control & 0x10) != 0; break;
    case 2: link.testStarted = (control & 1) == 0; break;
    case 3: request.payload.setU8(16, (link.dynamicDPortSupported ? 1 : 0) | (link.dynamicDPort ? 2 : 0)); break;
    default: return kSliBadRequest;
  }
  request.respond(4);
  return kSliDone;
}

SliStatus getDPortResults(Port& port, const SliRequest& request) {
  const Memory reply = request.payload;
  // This command has the port byte at 16, where the reply's first result goes, so the check must
  // precede the writing.
  if (request.length != 4 || !addresses(port, reply.u8(16))) return kSliBadRequest;
  LinkDiagnostics& link = port.part<LinkDiagnostics>();
  if (link.busyPolls != 0) {
    // Each refused poll uses up one: with busyPolls at 2, two requests are told to wait and the
    // third gets the results.
    --link.busyPolls;
    return kSliInProgress;
  }
  reply.setU8(16, link.overallResult);
  reply.setU8(17, static_cast<uint8_t>(link.phases.size()));
  reply.setLe32(20, link.roundTripLatency);
  reply.setLe32(24, link.linkDistance);
  reply.setLe16(28, link.frameSize);
  reply.setLe16(30, link.buffersRequired);
  for (size_t i = 0; i < std::min(link.phases.size(), kPhasesThatFit); ++i) {
    // Entries are 12 bytes long and start at byte 32, so the second is at 44, and the last of 16
    // ends at 224.
    const Memory entry = reply.window(32 + 12 * i, 12);
    const LinkDiagnostics::Phase& phase = link.phases[i];
    entry.setBytes(0, Data{phase.result, phase.phase, phase.errors});
    entry.setLe32(4, phase.latencyOrLocalErrors);
    entry.setLe32(8, phase.remoteErrors);
  }
  // The length is the same however many phases there are.
  request.respond(216);
  return kSliDone;
}

const ServesSliConfig kCommands{
    {kFcoeSubsystem, 0x22, setDiagnosticState},
    {kFcoeSubsystem, 0x27, setDPortMode},
    {kFcoeSubsystem, 0x28, getDPortResults},
};

}  // namespace
}  // namespace sim

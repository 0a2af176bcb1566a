#include "adapter/sli/link_commands.h"

#include "adapter/sli/commands.h"
#include "adapter/sli/sli_config.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

struct LinkCommand {
  const char* function;
  const char* name;
  uint8_t opCode;
  uint32_t requestLength;
  uint32_t payloadLength;
};

constexpr LinkCommand kSetLinkDiagState{"SC_Perform_FcoeSetLinkDiagState", "FCOE_SET_LINK_DIAG_STATE", 0x22, 4, 20};
constexpr LinkCommand kSetDPortMode{"SC_Perform_FcoeSetDPortMode", "FCOE_SET_DPORT_MODE", 0x27, 20, 36};
constexpr LinkCommand kGetDPortResults{"SC_Perform_FcoeGetDPortResults", "FCOE_GET_DPORT_RESULTS", 0x28, 4, 232};
constexpr LinkCommand kSetTrunkMode{"SC_Perform_FcSetTrunkMode", "FCOE_SET_TRUNK_MODE", 0x42, 12, 28};

void traceStep(const LinkCommand& kind, const char* step) {
  traceLine(LogBit::Commands, "[%s] %s\n", kind.function, step);
}

SLI_CFG_MBOX begin(const LinkCommand& kind) {
  traceStep(kind, "Entered");
  return SLI_CFG_MBOX::embedded(
      {.opCode = kind.opCode, .subSystem = SliSubsystem::Fcoe, .request_length = kind.requestLength},
      kind.payloadLength);
}

RM_STATUS issue(const LinkCommand& kind, uint32_t board, SLI_CFG_MBOX& command) {
  const SliCompletion done = command.issue(board);
  if (done.hlkStatus == HLK_OK) {
    traceStep(kind, "Success");
  } else {
    traceText(LogBit::Commands, "[%s] Error issuing %s: hlkStatus=%04x, rspStatus=%04x, rspAdditionalStatus=%04x\n",
              kind.function, kind.name, done.hlkStatus, done.status, done.additionalStatus);
  }
  return done.mapped();
}

RM_STATUS finish(const LinkCommand& kind, RM_STATUS status) {
  traceStep(kind, "Exit");
  return status;
}

uint8_t portByte(uint32_t board) { return kFibreChannelLink | (SLI_CFG_GetPortNumber(board) & kLinkNumberBits); }

}  // namespace

RM_STATUS SC_Perform_FcoeSetLinkDiagState(uint32_t board, uint32_t flags) {
  constexpr uint8_t kState = 0x1;
  constexpr uint8_t kApplyState = 0x4;
  constexpr uint8_t kApplySecondState = 0x8;
  const uint8_t state = (flags & kApplyState) != 0 ? flags & (kApplyState | kState) : 0;

  auto command = begin(kSetLinkDiagState);
  command.request().le16(state | (flags & kApplySecondState)).u8(portByte(board));
  return finish(kSetLinkDiagState, issue(kSetLinkDiagState, board, command));
}

RM_STATUS SC_Perform_FcoeSetDPortMode(uint32_t board, DPortMode mode, bool enable, uint32_t* enabled,
                                      uint32_t* dynamic) {
  constexpr uint32_t kEnable = 0x01;
  constexpr uint32_t kSetDynamic = 0x10;
  constexpr uint8_t kIsDynamic = 0x02;
  uint32_t control = (enable ? kEnable : 0) | (static_cast<uint32_t>(mode) & 7) << 1;
  if (mode == DPortMode::SetDynamic && *dynamic != 0) control |= kSetDynamic;

  auto command = begin(kSetDPortMode);
  command.request().le32(control).u8(portByte(board));
  const RM_STATUS status = issue(kSetDPortMode, board, command);
  if (mode == DPortMode::Query) {
    const uint8_t answer = command.response().u8();
    *enabled = answer & kEnable;
    *dynamic = *enabled != 0 && (answer & kIsDynamic) != 0;
  }
  return finish(kSetDPortMode, status);
}

RM_STATUS SC_Perform_FcoeGetDPortResults(uint32_t board, _RM_DIAG_RESULTS_DPORT& results) {
  auto command = begin(kGetDPortResults);
  command.request().u8(portByte(board));
  if (const RM_STATUS status = issue(kGetDPortResults, board, command)) return status;

  ByteReader in = command.response();
  results.OverallTestResult = in.u8();
  const size_t announced = in.u8();
  results.RoundTripLatency = in.skip(2).le32();
  results.LinkDistance = in.le32();
  results.FrameSize = in.le16();
  results.BuffersRequired = in.le16();
  // The adapter counts phases that its reply has no room for.
  results.NumPhases = static_cast<uint8_t>(std::min(announced, in.remaining() / sizeof(RM_DPORT_PHASE)));
  copyBytes(mutableBytesOf(results.phases), in.take(results.NumPhases * sizeof(RM_DPORT_PHASE)));
  return finish(kGetDPortResults, RM_STATUS_OK);
}

RM_STATUS SC_Perform_FCSetTrunkMode(uint32_t board, uint8_t mode) {
  auto command = begin(kSetTrunkMode);
  command.request().u8(mode);
  return finish(kSetTrunkMode, issue(kSetTrunkMode, board, command));
}

}  // namespace hbarm

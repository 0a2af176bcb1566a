#include "diag/queries/beacon.h"

#include <hbarm/attribute_tags.h>
#include <hlk/driver_info.h>
#include <hlk/mailbox.h>

#include <optional>

#include "adapter/mailbox/mailbox.h"
#include "adapter/sli/sli_config.h"
#include "base/scope_exit.h"
#include "base/status_map.h"
#include "runtime/log.h"
#include "runtime/registry/port_queries.h"

namespace hbarm {
namespace {

constexpr StatusMap kLightStates{{{0, RM_BEACON_OFF}, {1, RM_BEACON_ON}}, /*otherwise=*/RM_BEACON_UNKNOWN};

// Before SLI-4.
constexpr size_t kWriteFlagOffset = 4;
constexpr size_t kLightOffset = 8;
constexpr uint32_t kReplySize = 32;
constexpr uint32_t kDelayMilliseconds = 100;
constexpr uint16_t kNoBeacon = 0x12;

// SLI-4.
constexpr uint8_t kSetBeaconConfig = 0x45;
constexpr uint8_t kGetBeaconConfig = 0x46;
constexpr uint32_t kRequestLength = 20;
constexpr uint8_t kNoPort = 0xFF;
constexpr uint8_t kVersionWithDuration = 1;
constexpr uint32_t kIllegalField = 3;
constexpr uint32_t kLitOnOtherPort = 0x67;

bool takesSli4Form(uint32_t board) {
  uint32_t level = 0;
  CvnGetFCAttrInt32ByBoardNum(board, RM_ATTR_SLI_MODE, &level);
  return level >= HLK_SLI_4;
}

[[nodiscard]] auto traceEntryAndExit(const char* function) {
  traceLine(LogBit::Commands, "[%s] Entered\n", function);
  return ScopeExit([function] { traceLine(LogBit::Commands, "[%s] Exit\n", function); });
}

void traceOutcome(const char* function, uint32_t hlkStatus, uint32_t sliConfigStatus, uint32_t commandStatus) {
  traceLine(LogBit::Commands, "[%s] MBX: hlkStat=%x, sliConfigStat=%x, beaconCmdStat=%d\n", function, hlkStatus,
            sliConfigStatus, commandStatus);
}

RM_STATUS issueOlderForm(const char* function, uint32_t board, RM_MAILBOX& mailbox) {
  mailbox.setHeaderFlags(kOwnedByHost).setCommand(MBX_BEACON);
  const uint32_t status =
      HLK_IssueMboxWithRetry(board, mailbox.data(), HLK_MBOX_WORDS, kReplySize, /*attempts=*/1, kDelayMilliseconds);
  traceOutcome(function, status, 0, status != HLK_OK ? mailbox.mbxStatus() : 0);
  if (status == HLK_OK) return RM_STATUS_OK;
  if (status != HLK_MBOX_ADAPTER_STOPPED && mailbox.mbxStatus() == kNoBeacon) return RM_STATUS_ERROR_NOT_SUPPORTED;
  return statusOfFailedMailbox(status, mailbox.mbxStatus());
}

/// None for a board without a port number.
std::optional<SLI_CFG_MBOX> sli4Command(uint32_t board, uint8_t opCode, bool withDuration = false) {
  const auto port = static_cast<uint8_t>(CvnGetPortNumber(board));
  if (port == kNoPort) return std::nullopt;
  auto command = SLI_CFG_MBOX::embedded({.opCode = opCode,
                                         .request_length = kRequestLength,
                                         .version = withDuration ? kVersionWithDuration : uint8_t{0}});
  command.request().u8((port & kLinkNumberBits) | (withDuration ? 0 : kFibreChannelLink));
  return command;
}

RM_STATUS statusOf(const SliCompletion& completion) {
  if (completion.hlkStatus == HLK_MBOX_ADAPTER_STOPPED) return RM_STATUS_ERROR_OVERHEATED;
  if (completion.hlkStatus != HLK_OK) return RM_STATUS_ERROR;
  if (completion.mbxStatus != 0) return RM_STATUS_ERROR_INTERNAL_CALL;
  return completion.status == 0 ? RM_STATUS_OK : RM_STATUS_ERROR;
}

RM_STATUS statusOfWrite(const SliCompletion& completion) {
  const RM_STATUS status = statusOf(completion);
  if (status != RM_STATUS_ERROR) return status;
  const bool issued = completion.hlkStatus == HLK_OK;
  if (completion.status == kSliFailed && completion.additionalStatus == kLitOnOtherPort) {
    return issued ? RM_STATUS_OK : RM_STATUS_ERROR_BEACON_ON_OTHER_PORT;
  }
  return issued && completion.status == kIllegalField ? RM_STATUS_ERROR_INVALID_VALUE : status;
}

}  // namespace

RM_STATUS Diag_GetBeaconState(uint32_t board, RM_BEACON_STATE& state) {
  const auto exitLine = traceEntryAndExit(__func__);
  state = RM_BEACON_UNKNOWN;
  if (!takesSli4Form(board)) {
    RM_MAILBOX mailbox;
    const RM_STATUS status = issueOlderForm(__func__, board, mailbox);
    if (status == RM_STATUS_OK) state = kLightStates(mailbox.u8(kLightOffset));
    return status;
  }

  auto command = sli4Command(board, kGetBeaconConfig);
  if (!command) return RM_STATUS_ERROR;
  const SliCompletion completion = command->issue(board);
  const bool answered = completion.hlkStatus == HLK_OK && completion.mbxStatus == 0;
  traceOutcome(__func__, completion.hlkStatus, completion.mbxStatus, answered ? completion.status : 0);
  if (completion.strictSuccess()) state = kLightStates(command->response().u8());
  return statusOf(completion);
}

RM_STATUS Diag_SetBeaconState(uint32_t board, RM_BEACON_STATE state, uint16_t seconds) {
  const auto exitLine = traceEntryAndExit(__func__);
  const uint8_t light = state == RM_BEACON_ON;
  if (!takesSli4Form(board)) {
    RM_MAILBOX mailbox;
    mailbox.setU32(kWriteFlagOffset, 1).setU8(kLightOffset, light);
    return issueOlderForm(__func__, board, mailbox);
  }

  auto command = sli4Command(board, kSetBeaconConfig, seconds != 0);
  if (!command) return RM_STATUS_ERROR;
  command->request().skip(1).u8(light).le16(seconds);
  const SliCompletion completion = command->issue(board);
  const bool unanswered = completion.hlkStatus == HLK_OK && completion.mbxStatus != 0;
  traceOutcome(__func__, completion.hlkStatus, completion.mbxStatus, unanswered ? 0 : completion.status);
  return statusOfWrite(completion);
}

}  // namespace hbarm

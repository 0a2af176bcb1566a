#include "adapter/sli/sli_config.h"

#include <hlk/driver_info.h>

#include "runtime/log.h"

namespace hbarm {
namespace {

// The mailbox.
constexpr uint32_t kMailboxSize = HLK_MBOX4_WORDS * 4;
constexpr size_t kMbxStatusAt = 2;
constexpr uint8_t kEmbeddedFlag = 0x01;
constexpr uint8_t kOneScatterEntry = 1 << 3;
constexpr size_t kPayloadLengthAt = 8;
constexpr size_t kEmbeddedPayloadAt = 24;
constexpr size_t kScatterLengthAt = 32;

// The payload.
constexpr size_t kStatusAt = 4;
constexpr size_t kAdditionalStatusAt = 5;
constexpr size_t kHostBufferCountAt = 128;

constexpr uint32_t kAny = 0xFFFFFFFF;
constexpr uint32_t kMbxStatusEmbeddedError = 0x4001;
constexpr uint32_t kAlreadyDone = 0x67;

struct ResponseRow {
  uint32_t hlkStatus;
  uint32_t mbxStatus;
  uint32_t status;
  uint32_t additionalStatus;
  RM_STATUS result;
};

/// The first row that fits decides; without one the result is RM_STATUS_ERROR_INTERNAL_CALL.
constexpr ResponseRow kResponses[] = {
    {HLK_OK, kAny, 0, kAny, RM_STATUS_OK},
    {HLK_OK, kAny, kAny, kAlreadyDone, RM_STATUS_OK},
    {HLK_OK, kAny, kAny, kAny, RM_STATUS_ERROR_MBOX_FAILED},
    {HLK_MBOX_FAILED, kMbxStatusEmbeddedError, kSliFailed, kAlreadyDone, RM_STATUS_OK},
    {HLK_MBOX_FAILED, MAILBOX_STATUS_ERROR, 0x7E, kAny, RM_STATUS_ERROR_DIAG_IN_PROGRESS},
    {HLK_MBOX_FAILED, MAILBOX_STATUS_ERROR, 4, kAny, RM_STATUS_ERROR_MORE_DATA},
    {HLK_MBOX_FAILED, MAILBOX_STATUS_ERROR, kSliFailed, 0xA7, RM_STATUS_ERROR_NO_SWITCH_CONNECTION},
    {HLK_MBOX_FAILED, MAILBOX_STATUS_ERROR, 2, 0x1E, RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER},
    {HLK_MBOX_FAILED, MAILBOX_STATUS_ERROR, kSliFailed, 0x1C, RM_STATUS_ERROR_UNSUPPORTED_BY_SWITCH},
    {HLK_MBOX_FAILED, MAILBOX_STATUS_ERROR, kSliFailed, kAlreadyDone, RM_STATUS_ERROR_TRUNK_MODE_ALREADY_SET},
    {HLK_MBOX_FAILED, MAILBOX_STATUS_ERROR, 3, kAny, RM_STATUS_ERROR_UNSUPPORTED_BY_HARDWARE},
    {HLK_MBOX_FAILED, kAny, 0x44, kAny, RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER},
    {HLK_MBOX_FAILED, MAILBOX_STATUS_ERROR, kSliFailed, 0x4B, RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER},
    {HLK_MBOX_FAILED, 0, kAny, kAny, RM_STATUS_ERROR_INTERNAL_CALL},
    {HLK_MBOX_FAILED, MAILBOX_STATUS_ERROR, kAny, kAny, RM_STATUS_ERROR_INTERNAL_CALL},
    {HLK_MBOX_FAILED, kMbxStatusEmbeddedError, kAny, kAny, RM_STATUS_ERROR_INTERNAL_CALL},
    {HLK_MBOX_FAILED, kAny, 0, kAny, RM_STATUS_OK},
    {HLK_MBOX_FAILED, kAny, kAny, kAlreadyDone, RM_STATUS_OK},
};

bool fits(uint32_t wanted, uint32_t value) { return wanted == kAny || wanted == value; }

}  // namespace

bool IsIssueMboxV2ExtSupported(uint8_t board) {
  HLK_DRV_INFO info{.version = HLK_DRV_INFO_VERSION};
  if (const uint32_t status = HLK_GetDrvInfo(board, &info)) {
    traceText(LogBit::Commands, "[IsIssueMboxV2ExtSupported]HLK_GetDrvInfo (v4)returned: %d for board: %d", status,
              board);
    return false;
  }
  return info.sliMode == HLK_SLI_4 && (info.featureList & HLK_FEATURE_EXTENDED_SLI_CONFIG) != 0;
}

bool IsPciBusResetSupported(uint8_t board) {
  HLK_DRV_INFO info{.version = HLK_DRV_INFO_VERSION};
  if (const uint32_t status = HLK_GetDrvInfo(board, &info)) {
    traceText(LogBit::Commands, "[IsPciBusResetSupported] HLK_GetDrvInfo(v4) returned: %d for board: %d", status,
              board);
    return false;
  }
  return (info.featureList & HLK_FEATURE_PCI_BUS_RESET) != 0;
}

RM_STATUS SC_ProcessSliConfigResponseStatus(uint32_t hlkStatus, uint32_t mbxStatus, uint32_t status,
                                            uint32_t additionalStatus) {
  // When the command never ran, the status of 0 is still the request's own byte.
  const bool neverRan = mbxStatus >= MAILBOX_STATUS_OVERHEAT && mbxStatus <= MAILBOX_STATUS_DRIVER_BUSY;
  if (hlkStatus == HLK_MBOX_FAILED && neverRan && status == 0) return RM_STATUS_ERROR_INTERNAL_CALL;

  for (const ResponseRow& row : kResponses) {
    if (row.hlkStatus == hlkStatus && fits(row.mbxStatus, mbxStatus) && fits(row.status, status) &&
        fits(row.additionalStatus, additionalStatus)) {
      return row.result;
    }
  }
  return RM_STATUS_ERROR_INTERNAL_CALL;
}

SLI_CFG_MBOX::SLI_CFG_MBOX(const SLI_CFG_REQ_HDR& header, bool isEmbedded, uint32_t payloadLength,
                           uint32_t attachedSize)
    : isEmbedded_(isEmbedded), attachedSize_(attachedSize) {
  plain_.setCommand(MBX_SLI_CONFIG).setU32(kPayloadLengthAt, payloadLength);
  plain_.setU8(kMailboxParameters, isEmbedded ? kEmbeddedFlag : kOneScatterEntry);
  // The driver supplies the addresses of whatever is attached.
  if (!isEmbedded) plain_.setU32(kScatterLengthAt, payloadLength);
  if (attachedSize != 0) {
    allocation_ = Buffer(kMailboxSize + attachedSize);
    copyBytes(allocation_.bytes(), plain_.bytes(0, kMailboxSize));
  }
  request(0).write(header);
}

SLI_CFG_MBOX SLI_CFG_MBOX::embedded(const SLI_CFG_REQ_HDR& header, uint32_t payloadLength) {
  return {header, true, payloadLength, 0};
}

SLI_CFG_MBOX SLI_CFG_MBOX::external(const SLI_CFG_REQ_HDR& header, uint32_t payloadLength) {
  return {header, false, payloadLength, payloadLength};
}

SLI_CFG_MBOX SLI_CFG_MBOX::withHostBuffer(const SLI_CFG_REQ_HDR& header, uint32_t size) {
  SLI_CFG_MBOX command(header, true, kEmbeddedPayload, size);
  command.request(kHostBufferCountAt).le32(1).le32(size);
  return command;
}

MutableBytes SLI_CFG_MBOX::image() {
  return attachedSize_ != 0 ? allocation_.bytes() : MutableBytes(plain_.data(), kMailboxSize);
}

MutableBytes SLI_CFG_MBOX::hostBuffer() { return ByteWriter(image(), kMailboxSize).rest(); }

MutableBytes SLI_CFG_MBOX::payload() {
  return isEmbedded_ ? ByteWriter(image(), kEmbeddedPayloadAt).take(kEmbeddedPayload) : hostBuffer();
}

SliCompletion SLI_CFG_MBOX::issue(uint32_t board, uint32_t delayMs) {
  const auto words = static_cast<uint32_t>(image().size() / 4);
  const uint32_t hlkStatus = HLK_IssueMboxWithRetryV2(board, image().data(), words, 1, delayMs);
  return {hlkStatus, ByteReader(image(), kMbxStatusAt).le16(), response(kStatusAt).u8(),
          response(kAdditionalStatusAt).u8()};
}

void traceStrictCompletion(const char* function, const SliCompletion& completion) {
  traceLine(LogBit::Commands, "[%s] MBX: hlkStat=%x, sliConfigStat=%x, SubCmdStat=%d\n", function, completion.hlkStatus,
            completion.mbxStatus, completion.status);
}

}  // namespace hbarm

// The SLI_CONFIG mailbox, which carries most requests to an SLI-4 adapter. It is sent once and never retried.
#pragma once

#include "adapter/mailbox/mailbox.h"
#include "base/buffer.h"

namespace hbarm {

/// Whether the board is SLI-4 and its driver takes external payloads and host buffers. Asks the driver every time.
bool IsIssueMboxV2ExtSupported(uint8_t board);
bool IsPciBusResetSupported(uint8_t board);

RM_STATUS SC_ProcessSliConfigResponseStatus(uint32_t hlkStatus, uint32_t mbxStatus, uint32_t status,
                                            uint32_t additionalStatus);

enum class SliSubsystem : uint8_t { Common = 1, Fcoe = 12, Vendor = 0x13 };

/// The front of every request. The response overwrites it.
struct SLI_CFG_REQ_HDR {
  uint8_t opCode = 0;
  SliSubsystem subSystem = SliSubsystem::Common;
  uint8_t reserved0 = 0;
  uint8_t selector = 0;  ///< This and `arguments` mean what the command says.
  uint32_t reserved1 = 0;
  uint32_t request_length = 0;  ///< Of the body.
  uint8_t version = 0;
  uint8_t reserved2 = 0;
  std::array<uint8_t, 2> arguments{};
};
static_assert(sizeof(SLI_CFG_REQ_HDR) == 16);

// The byte by which a request names a link.
inline constexpr uint8_t kLinkNumberBits = 0x3F;
inline constexpr uint8_t kFibreChannelLink = 0x40;

/// The status of a refused command, whose additional status tells why.
inline constexpr uint32_t kSliFailed = 1;

struct SliCompletion {
  RM_STATUS mapped() const { return SC_ProcessSliConfigResponseStatus(hlkStatus, mbxStatus, status, additionalStatus); }
  bool strictSuccess() const { return hlkStatus == 0 && mbxStatus == 0 && status == 0; }

  uint32_t hlkStatus;
  uint32_t mbxStatus;
  uint32_t status;
  uint32_t additionalStatus;
};

/// One command in any of its three forms. Offsets count from the request header, so a body begins at kBody.
///
///   auto command = SLI_CFG_MBOX::embedded({.opCode = kSetBootConfig, .request_length = 4});
///   command.request().u8(value);
///   return command.issue(board).mapped();
class SLI_CFG_MBOX {
 public:
  static constexpr size_t kBody = sizeof(SLI_CFG_REQ_HDR);
  static constexpr uint32_t kEmbeddedPayload = 232;

  /// The payload lies inside the mailbox. This form allocates nothing.
  static SLI_CFG_MBOX embedded(const SLI_CFG_REQ_HDR& header, uint32_t payloadLength = kEmbeddedPayload);
  /// The payload follows the mailbox.
  static SLI_CFG_MBOX external(const SLI_CFG_REQ_HDR& header, uint32_t payloadLength);
  /// The request is embedded and describes one data area, which follows the mailbox.
  static SLI_CFG_MBOX withHostBuffer(const SLI_CFG_REQ_HDR& header, uint32_t size);

  /// False when there was no memory for it.
  explicit operator bool() const { return attachedSize_ == 0 || static_cast<bool>(allocation_); }

  ByteWriter request(size_t at = kBody) { return ByteWriter(payload(), at); }
  ByteReader response(size_t at = kBody) { return ByteReader(payload(), at); }
  MutableBytes hostBuffer();
  uint32_t responseLength() { return response(8).le32(); }
  uint32_t actualResponseLength() { return response(12).le32(); }

  SliCompletion issue(uint32_t board, uint32_t delayMs = 100);

 private:
  SLI_CFG_MBOX(const SLI_CFG_REQ_HDR& header, bool isEmbedded, uint32_t payloadLength, uint32_t attachedSize);

  MutableBytes image();
  MutableBytes payload();

  bool isEmbedded_;
  uint32_t attachedSize_;
  RM_MAILBOX4 plain_;
  Buffer allocation_;  ///< Takes the place of plain_ when something is attached.
};

/// The log line of the commands that are judged strictly.
void traceStrictCompletion(const char* function, const SliCompletion& completion);

}  // namespace hbarm

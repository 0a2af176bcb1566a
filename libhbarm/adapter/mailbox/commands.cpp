#include "adapter/mailbox/commands.h"

#include <hbarm/config_regions.h>
#include <hlk/discovery.h>

#include "adapter/mailbox/board_control.h"
#include "adapter/mailbox/regions.h"
#include "platform/maker_ids.h"
#include "runtime/log.h"
#include "runtime/registry/port_queries.h"

namespace hbarm {
namespace {

constexpr uint32_t kShortReply = 8;

/// Sends a command whose whole reply is one block of parameters.
uint32_t readReply(uint32_t board, RM_MAILBOX mailbox, MutableBytes reply) {
  const uint32_t status = sendMailbox(board, mailbox, static_cast<uint32_t>(kMailboxParameters + reply.size()));
  if (status == 0) copyBytes(reply, mailbox.bytes(kMailboxParameters, reply.size()));
  return status;
}

uint32_t readReplyByLevel(uint32_t board, uint8_t command, uint8_t flags, MutableBytes reply) {
  if (!CvnIsSli4(board)) return readReply(board, RM_MAILBOX(command).setU8(kMailboxParameters, flags), reply);

  RM_MAILBOX4 mailbox(command);
  const uint32_t status = sendMailbox4(board, mailbox.setU8(kMailboxParameters, flags));
  if (status == 0) copyBytes(reply, mailbox.bytes(kMailboxParameters, reply.size()));
  return status;
}

/// A question without parameters to an SLI-4 board, whose reply stays in the caller's mailbox.
uint32_t askPatiently(const char* function, uint32_t board, uint8_t command, RM_MAILBOX4& mailbox) {
  mailbox = RM_MAILBOX4(command);
  const uint32_t status = sendMailbox4(board, mailbox);
  if (status != 0) {
    traceText(LogBit::Commands,
              "[%s] HLK_IssueMboxWithRetryV2 (Board %d): returnStat %d, mbxCommand= 0x%x, mbxStatus=0x%x\n", function,
              board, status, mailbox.mbxCommand(), mailbox.mbxStatus());
  }
  return status;
}

uint32_t askOnce(const char* function, uint32_t board, RM_MAILBOX4& mailbox) {
  const uint32_t status = sendMailbox4(board, mailbox, 1);
  if (status != 0) {
    traceText(LogBit::Commands, "[%s] %s failed (Board:%d, command: %x hlkStatus:%d). mbxStatus = %x.\n", function,
              function, board, mailbox.mbxCommand(), status, mailbox.mbxStatus());
  }
  return status;
}

uint32_t asRawFailure(uint32_t status) { return status == 0 ? 0 : RM_RAW_MAILBOX_FAILED; }

constexpr size_t kUlaWordsAt = 8;
constexpr uint32_t kUlaReply = 32;

RM_MAILBOX ulaRequest() { return RM_MAILBOX(MBX_ULA).setU32(kMailboxParameters, maker::kUlaAccessWord); }

}  // namespace

RM_MAILBOX readNvRequest() {
  RM_MAILBOX mailbox(MBX_READ_NV);
  mailbox.writer(kMailboxParameters).fill(3 * sizeof(uint32_t), 0xFF);
  return mailbox;
}

uint32_t ReadStatus(uint32_t board, StatusReply& reply, bool clearCounters) {
  return readReplyByLevel(board, MBX_READ_STATUS, clearCounters ? 1 : 0, reply);
}

uint32_t ReadLinkStatus(uint32_t board, LinkStatusReply& reply) {
  return readReplyByLevel(board, MBX_READ_LINK_STATUS, 0, reply);
}

uint32_t ResetPortStatistics(uint32_t board) {
  constexpr uint32_t kClearAllCounters = 0xC0000000;
  if (CvnIsSli4(board)) {
    RM_MAILBOX4 mailbox(MBX_READ_LINK_STATUS);
    const uint32_t status = sendMailbox4(board, mailbox.setU32(kMailboxParameters, kClearAllCounters));
    if (status != 0) return status;
  }
  StatusReply last{};
  return ReadStatus(board, last, true);
}

uint32_t ReadNvramParamsSLI4(uint32_t board, RM_MAILBOX4& mailbox) {
  return askPatiently("ReadNvramParamsSLI4", board, MBX_READ_NV, mailbox);
}

uint32_t ReadRev4(uint32_t board, RM_MAILBOX4& mailbox) {
  return asRawFailure(askPatiently("ReadRev4", board, MBX_READ_REV, mailbox));
}

uint32_t ReadConfig4(uint32_t board, Config4Reply& reply) {
  if (!CvnIsSli4(board)) return RM_STATUS_ERROR;
  RM_MAILBOX4 mailbox(MBX_READ_CONFIG);
  const uint32_t status = askOnce("ReadConfig4", board, mailbox);
  if (status == 0) reply = mailbox.reader(kMailboxParameters).read<Config4Reply>();
  return status;
}

uint32_t ReadForcedLinkSpeed(uint32_t board, Config4Reply& reply) {
  constexpr size_t kForcedSpeedAt = 26;
  if (!CvnIsSli4(board)) return RM_STATUS_ERROR;
  RM_MAILBOX4 mailbox(MBX_READ_CONFIG);
  if (const uint32_t status = askOnce("ReadForcedLinkSpeed", board, mailbox)) return status;
  if (mailbox.u16(kForcedSpeedAt) == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  reply = mailbox.reader(kMailboxParameters).read<Config4Reply>();
  return RM_STATUS_OK;
}

RM_STATUS ReadTopology(uint32_t board, TopologyReply& reply) {
  if (!CvnIsSli4(board)) return RM_STATUS_ERROR;
  RM_MAILBOX4 mailbox(MBX_READ_TOPOLOGY);
  if (const uint32_t status = askOnce("ReadTopology", board, mailbox)) {
    return statusOfFailedMailbox(status, mailbox.mbxStatus());
  }
  reply = mailbox.reader(kMailboxParameters).read<TopologyReply>();
  return RM_STATUS_OK;
}

uint32_t ReadNvparms(uint32_t board, uint32_t& firstWord) {
  constexpr uint32_t kReply = 44;
  RM_MAILBOX mailbox = readNvRequest();
  const uint32_t status = sendMailbox(board, mailbox, kReply);
  if (status == 0) firstWord = mailbox.u32(kMailboxParameters);
  return status;
}

uint32_t ReadNvramParams(uint32_t board, RM_MAILBOX& mailbox) {
  mailbox = readNvRequest();
  return sendMailbox(board, mailbox, kNvParmsAt + RM_NV_PARMS_SIZE);
}

uint32_t ReadRev(uint32_t board, RM_MAILBOX& mailbox, bool sli3Form) {
  constexpr size_t kFormAt = 7;
  constexpr uint8_t kEncodedRevisions = 0x80;
  constexpr uint8_t kSli3Revisions = 0x08;
  mailbox = RM_MAILBOX(MBX_READ_REV).setU8(kFormAt, kEncodedRevisions | (sli3Form ? kSli3Revisions : 0));
  return asRawFailure(sendMailbox(board, mailbox, HLK_MBOX_REPLY_BYTES));
}

uint32_t DumpMemory(uint32_t board, std::span<uint32_t> words, uint32_t address) {
  using namespace region_mailbox;
  constexpr uint8_t kHeaderFlag = 0x02;
  constexpr uint32_t kWordsBesideData = 6;
  const auto count = static_cast<uint32_t>(words.size());

  RM_MAILBOX mailbox(MBX_DUMP_MEMORY);
  mailbox.setHeaderFlags(kHeaderFlag).setU8(kTypeAt, RM_DUMP_TYPE_MEMORY);
  mailbox.setU32(kAddressAt, address & ~3u).setU32(kCountAt, count);
  if (sendMailbox(board, mailbox, (count + kWordsBesideData) * 4) != 0) return RM_RAW_MAILBOX_FAILED;
  copyBytes(mutableBytesAt(words.data(), words.size_bytes()), mailbox.bytes(kDataAt, words.size_bytes()));
  return 0;
}

uint32_t UpdateConfig(uint32_t board, Bytes data, uint32_t region, uint32_t total) {
  using namespace region_mailbox;
  if (data.size() > kDataRoom) return RM_STATUS_ERROR_ARG;
  RM_MAILBOX mailbox = regionRequest(MBX_UPDATE_CFG, kWrite, region);
  mailbox.setU16(kLengthAt, static_cast<uint16_t>(data.size())).setU32(kCountAt, total).put(kDataAt, data);
  return sendMailbox(board, mailbox, kDataReply);
}

uint32_t DeleteLoadEntry(uint32_t board, const RM_PROG_ID& id) {
  constexpr uint32_t kFromFlash = 1;
  RM_MAILBOX mailbox(MBX_DELETE_LOAD_ENTRY);
  mailbox.writer(kMailboxParameters).le32(kFromFlash).write(id);
  return sendMailbox(board, mailbox, kShortReply);
}

uint32_t ReadUla(uint32_t board, std::array<uint32_t, 2>& words) {
  RM_MAILBOX mailbox = ulaRequest();
  const uint32_t status = sendMailbox(board, mailbox, kUlaReply);
  if (status == 0) copyBytes(mutableBytesOf(words), mailbox.bytes(kUlaWordsAt, sizeof words));
  return status;
}

uint32_t WriteUla(uint32_t board, const std::array<uint32_t, 2>& words) {
  RM_MAILBOX mailbox = ulaRequest().put(kUlaWordsAt, bytesOf(words));
  SetBrdEnv(board, DDI_OFFDI);
  const uint32_t status = sendMailbox(board, mailbox, kUlaReply);
  setOnline(board);
  return status;
}

RM_STATUS GetFRUVPD(uint32_t board, uint8_t* vpd, const uint32_t* capacity) {
  constexpr uint32_t kPiece = 116;
  constexpr uint32_t kEepromSize = 1536;
  constexpr size_t kPieceAt = 12;
  if (vpd == nullptr || capacity == nullptr) return RM_STATUS_ERROR_ARG;

  ByteWriter out(mutableBytesAt(vpd, *capacity));
  for (uint32_t offset = 0; offset + kPiece < kEepromSize; offset += kPiece) {
    RM_MAILBOX mailbox(MBX_READ_FRU_VPD);
    mailbox.writer(kMailboxParameters).le32(kPiece).le32(offset);
    const uint32_t status = HLK_IssueMboxWithRetry(board, mailbox.data(), HLK_MBOX_WORDS, HLK_MBOX_REPLY_BYTES, 1, 100);
    if (noteFailure(status, mailbox) != HLK_OK) {
      traceText(LogBit::Commands,
                "[GetFRUVPD] hlkStatus = 0x%x, mbxStatus = 0x%x,                     mbxCommand = 0x%x\n", status,
                mailbox.mbxStatus(), mailbox.mbxCommand());
      return status == HLK_MBOX_FAILED ? RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER : RM_STATUS_ERROR;
    }
    if (*capacity < offset + kPiece) {
      traceText(LogBit::Commands, "[GetFRUVPD]Insufficient VPD Buffer Length");
      return RM_STATUS_ERROR_BUFFER_SIZE;
    }
    out.put(mailbox.bytes(kPieceAt, std::min(mailbox.u32(kMailboxParameters), kPiece)));
  }
  return RM_STATUS_OK;
}

uint32_t InitLink(uint32_t board, const std::array<uint8_t, 8>& request) {
  constexpr size_t kLinkFlagsAt = 4;
  constexpr uint32_t kReply = 12;
  RM_MAILBOX mailbox(MBX_INIT_LINK);
  return sendMailbox(board, mailbox.setU8(kMailboxParameters + kLinkFlagsAt, request[kLinkFlagsAt]), kReply);
}

uint32_t ConfigLink(uint32_t board, const std::array<uint32_t, 8>& request) {
  constexpr uint32_t kReply = 44;
  auto settable = request;
  settable[0] = settable[2] = 0;
  RM_MAILBOX mailbox(MBX_CONFIG_LINK);
  return sendMailbox(board, mailbox.put(kMailboxParameters, bytesOf(settable)), kReply);
}

uint32_t ConfigRing(uint32_t board, const std::array<uint8_t, 8>& request) {
  constexpr uint32_t kReply = 36;
  auto settable = request;
  settable[0] &= 0x0F;
  settable[3] &= 0x03;
  RM_MAILBOX mailbox(MBX_CONFIG_RING);
  return sendMailbox(board, mailbox.put(kMailboxParameters, settable), kReply);
}

uint32_t DownLink(uint32_t board) {
  RM_MAILBOX mailbox(MBX_DOWN_LINK);
  return sendMailbox(board, mailbox, kShortReply);
}

uint32_t ResetRing(uint32_t board) {
  RM_MAILBOX mailbox(MBX_RESET_RING);
  return sendMailbox(board, mailbox, kShortReply);
}

uint32_t PartSlim(uint32_t board, PartSlimReply& reply) { return readReply(board, RM_MAILBOX(MBX_PART_SLIM), reply); }

uint32_t ReadConfig(uint32_t board, ConfigReply& reply) { return readReply(board, RM_MAILBOX(MBX_READ_CONFIG), reply); }

uint32_t ReadRconfig(uint32_t board, RingConfigReply& reply) {
  return readReply(board, RM_MAILBOX(MBX_READ_RING_CONFIG), reply);
}

uint32_t ReadXri(uint32_t board, XriReply& reply) { return readReply(board, RM_MAILBOX(MBX_READ_XRI), reply); }

}  // namespace hbarm

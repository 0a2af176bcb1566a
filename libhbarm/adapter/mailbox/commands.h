// One mailbox command each. Unless stated they return the sender's result, and a failure leaves the outputs alone.
#pragma once

#include <hbarm/adapter_records.h>

#include "adapter/mailbox/mailbox.h"

namespace hbarm {

// Replies, each counted from mailbox byte 4.
using PartSlimReply = std::array<uint8_t, 40>;
using ConfigReply = std::array<uint8_t, 44>;
using RingConfigReply = std::array<uint8_t, 48>;
using XriReply = std::array<uint8_t, 32>;
using StatusReply = std::array<uint8_t, 48>;
using LinkStatusReply = std::array<uint8_t, 92>;
using Config4Reply = std::array<uint8_t, 252>;
using TopologyReply = std::array<uint8_t, 52>;

/// Where the NV parameters lie in the mailboxes that read and write them.
inline constexpr size_t kNvParmsAt = 20;

// For boards of any generation.

uint32_t ReadStatus(uint32_t board, StatusReply& reply, bool clearCounters);
uint32_t ReadLinkStatus(uint32_t board, LinkStatusReply& reply);
uint32_t ResetPortStatistics(uint32_t board);

// For SLI-4 boards.

uint32_t ReadNvramParamsSLI4(uint32_t board, RM_MAILBOX4& mailbox);
/// Any failure is RM_RAW_MAILBOX_FAILED.
uint32_t ReadRev4(uint32_t board, RM_MAILBOX4& mailbox);
/// RM_STATUS_ERROR on an older board, as for the next two.
uint32_t ReadConfig4(uint32_t board, Config4Reply& reply);
/// RM_STATUS_ERROR_NOT_SUPPORTED when the adapter knows no forced speed.
uint32_t ReadForcedLinkSpeed(uint32_t board, Config4Reply& reply);
/// Fails as statusOfFailedMailbox says.
RM_STATUS ReadTopology(uint32_t board, TopologyReply& reply);

// For boards before SLI-4.

/// The request that the next two send.
RM_MAILBOX readNvRequest();
uint32_t ReadNvparms(uint32_t board, uint32_t& firstWord);
uint32_t ReadNvramParams(uint32_t board, RM_MAILBOX& mailbox);
/// Any failure is RM_RAW_MAILBOX_FAILED.
uint32_t ReadRev(uint32_t board, RM_MAILBOX& mailbox, bool sli3Form);
/// Fills `words`, at most 26 of them, from adapter memory. Any failure is RM_RAW_MAILBOX_FAILED.
uint32_t DumpMemory(uint32_t board, std::span<uint32_t> words, uint32_t address);
/// Writes `data` into a region of `total` bytes. More than 108 bytes are RM_STATUS_ERROR_ARG.
uint32_t UpdateConfig(uint32_t board, Bytes data, uint32_t region, uint32_t total);
uint32_t DeleteLoadEntry(uint32_t board, const RM_PROG_ID& id);
uint32_t ReadUla(uint32_t board, std::array<uint32_t, 2>& words);
/// Takes the board offline meanwhile.
uint32_t WriteUla(uint32_t board, const std::array<uint32_t, 2>& words);
/// Reads 1,508 bytes. RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER when the adapter refuses; RM_STATUS_ERROR_BUFFER_SIZE
/// when the next piece would not fit.
RM_STATUS GetFRUVPD(uint32_t board, uint8_t* vpd, const uint32_t* capacity);

// Each `request` is the command's own parameter block, from which only the settable fields are sent.
uint32_t InitLink(uint32_t board, const std::array<uint8_t, 8>& request);
uint32_t ConfigLink(uint32_t board, const std::array<uint32_t, 8>& request);
uint32_t ConfigRing(uint32_t board, const std::array<uint8_t, 8>& request);
uint32_t DownLink(uint32_t board);
uint32_t ResetRing(uint32_t board);
uint32_t PartSlim(uint32_t board, PartSlimReply& reply);
uint32_t ReadConfig(uint32_t board, ConfigReply& reply);
uint32_t ReadRconfig(uint32_t board, RingConfigReply& reply);
uint32_t ReadXri(uint32_t board, XriReply& reply);

}  // namespace hbarm

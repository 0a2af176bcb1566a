// Configuration regions through the dump and update-configuration mailboxes.
#pragma once

#include "adapter/mailbox/mailbox.h"

namespace hbarm {

/// The fields that MBX_DUMP_MEMORY and MBX_UPDATE_CFG share.
namespace region_mailbox {
inline constexpr size_t kTypeAt = 4;  ///< The type in bits 0-3, and these flags:
inline constexpr uint8_t kFirstRequest = 0x10;
inline constexpr uint8_t kDataInExtension = 0x20;
inline constexpr size_t kRegionAt = 8;
inline constexpr size_t kOffsetAt = 10;   ///< Of a dump.
inline constexpr size_t kLengthAt = 10;   ///< Of an update.
inline constexpr size_t kAddressAt = 12;  ///< Of a memory dump.
inline constexpr size_t kResultAt = 12;   ///< Of an update.
inline constexpr size_t kCountAt = 16;    ///< A dump asks for words; a region dump answers in bytes.
inline constexpr size_t kDataAt = 20;
inline constexpr size_t kDataRoom = HLK_MBOX_REPLY_BYTES - kDataAt;
inline constexpr uint32_t kDataReply = 120;  ///< The reply length of a command that carries region data.

// The types of an update. Those of a dump are RM_DUMP_TYPE_*.
inline constexpr uint8_t kCreate = 1;
inline constexpr uint8_t kWrite = 2;
inline constexpr uint8_t kCleanUp = 3;
inline constexpr uint8_t kErase = 4;

inline RM_MAILBOX regionRequest(uint8_t command, uint8_t typeAndFlags, uint32_t region) {
  return RM_MAILBOX(command).setU8(kTypeAt, typeAndFlags).setU16(kRegionAt, static_cast<uint16_t>(region));
}
}  // namespace region_mailbox

/// Reads the whole words of `out` from a region of any board; `length` gets the bytes delivered.
uint32_t DumpConfigurationData(uint32_t board, MutableBytes out, uint32_t region, uint32_t offset, uint32_t& length);
/// Its SLI-4 half, which returns libhlk's result.
uint32_t DumpConfigurationData4(uint32_t board, MutableBytes out, uint32_t region, uint32_t offset, uint32_t& length);

// For boards before SLI-4.

/// Writes a region from a file. Also fails with RM_RAW_BAD_REGION and the RM_RAW_FILE codes.
uint32_t LoadConfigImage(uint32_t board, const char* path, uint32_t region);
uint32_t InitializeRegion(uint32_t board, uint32_t region, uint32_t length);
uint32_t CleanupRegionConfig(uint32_t board);

}  // namespace hbarm

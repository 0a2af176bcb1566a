// Taking new firmware: the flash mailboxes and download keys of older adapters, and the object "/prg" of SLI-4 ones.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "sim/firmware/mailbox.h"
#include "sim/firmware/sli_config.h"

namespace sim {

inline constexpr MailboxStatus kFlashFull = 241;
inline constexpr MailboxStatus kSignatureCheckFailed = 3851;
inline constexpr MailboxStatus kNoSecurityCommand = 0x0F06;

/// `port.part<Flash>()`. All bytes are in the order of the file that they came from. A reset starts the programs that
/// region 4 then names, and the adapter reports their versions.
struct Flash {
  static constexpr uint32_t kBlockSize = 0x10000;

  /// From the blocks; throws for one that was never erased.
  Data read(uint32_t address, size_t size) const;

  bool untouched() const { return blocks.empty() && areas.empty() && programs.empty() && !erasing; }

  std::map<uint32_t, Data> blocks;    ///< By address: what command 0x01 has erased, and perhaps programmed.
  std::map<uint8_t, Data> areas;      ///< By number: what command 0x81 has erased, and perhaps filled.
  std::map<uint32_t, Data> programs;  ///< By the first word of the id: what command 0x1C has added to the load list.
  std::optional<uint32_t> expansionRom;

  size_t room = 20;      ///< For so many programs in the load list.
  size_t slowPolls = 2;  ///< An erase or a copy is done after so many more requests.

  // The operation that is under way.
  bool erasing = false;
  size_t pollsLeft = 0;
  uint32_t nextAddress = 0;
  uint32_t areaBase = 0;
  uint32_t announcedLength = 0;
  uint64_t announcedId = 0;
  Data incoming;
};

/// `port.part<DownloadKeys>()`. A KEK is taken only over its predecessor; a zeroize brings the default one back and
/// restarts the firmware.
struct DownloadKeys {
  struct Key {
    std::string name;
    Data id;
    Data value;
  };

  std::string current = "VORKAD DEFAULT DOWNLOAD KEK";
  std::vector<Key> installed;
  size_t zeroized = 0;
};

inline constexpr SliStatus kBadSignature{1, 0x56};
inline constexpr SliStatus kMissingSignature{1, 0x57};

/// `adapter.part<GroupLoader>()`: how "/prg" is taken. An image has its version as 32 bytes of text at byte 44.
struct GroupLoader {
  SliStatus refusal = kSliDone;
  uint8_t changeStatus = 2;  ///< 0 active at once, 1 after a reboot, 2 after a firmware reset.
  bool csf = false;
};

}  // namespace sim

// The family code, on which every decision about a kind of adapter rests.
#include <hlk/driver_info.h>

#include "adapter/identification.h"
#include "adapter/mailbox/commands.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

uint16_t deviceOf(uint32_t board) { return board < MAXHOSTADAPTERS ? adapters[board].pciId >> 16 : 0; }

bool isVariant(uint32_t board) { return (adapters[board].flags & HLK_BRD_FLAG_VARIANT) != 0; }

bool isDualChannel(uint32_t board) { return isDCGarrow(board, adapters[board].pciBus, adapters[board].pciSlot); }

bool isMultiFunction(uint32_t board) {
  PciIds ids;
  return ReadHbaPciIds(board, ids) == HLK_OK && ids.singleFunction == 0;
}

bool hasLargeSram(uint32_t board) {
  constexpr uint32_t kLastWordOfLargeSram = 0x7FFFC;
  uint32_t first = 0;
  uint32_t second = 0;
  return GetMaxSramSize(board, first, second) == 0 && first == kLastWordOfLargeSram;
}

template <uint32_t kFamily>
bool isTroskFamily(uint32_t board) {
  return IsTrosk(board) == kFamily;
}

// Tarvin boards that go by their device id alone.
constexpr uint16_t kTarvinSeries = 0xF300;  ///< Whatever the low byte.
constexpr uint16_t kTarvinWithVariant = 0xF085;
constexpr uint16_t kTarvinVariant = 0xF185;

constexpr uint16_t kAnyDevice = 0;

struct FamilyRule {
  uint16_t jedecId;
  uint16_t device;
  uint16_t family;
  bool (*when)(uint32_t board) = nullptr;
};

/// The first row that fits decides.
// clang-format off
constexpr FamilyRule kFamilyRules[] = {
    {0x0038, 0xF098, 0xF098},
    {0x0038, kAnyDevice, 0xF98D, hasLargeSram},
    {0x0038, kAnyDevice, 0xF980},

    {0x1004, 0xF100, 0xF10B, isUlmarBlade},
    {0x1004, 0xF100, 0xF10A, isWyvell},
    {0x1004, 0xF100, 0x338F, isRessanBlade},
    {0x1004, 0xF015, 0xF015},
    {0x1004, 0xF011, 0xF011},
    {0x1004, 0xF104, 0xF104},
    {0x1004, 0xF112, 0xF112},
    {0x1004, 0xF111, 0xF111},
    {0x1004, 0xF180, 0xF180},
    {0x1004, 0xFC40, 0xFC40},
    {0x1004, kAnyDevice, 0xF100},

    {0x2634, 0xFC50, 0xFC50},
    {0x2634, 0xE131, 0xE131},
    {0x2634, 0xE100, 0xE10A, isTroskFamily<0xE10A>},
    {0x2634, 0xE100, 0xE10C, isTroskFamily<0xE10C>},
    {0x2634, kAnyDevice, 0xE100},

    {0x4838, kAnyDevice, 0xFB00},

    {0x1ACC, kAnyDevice, 0x1AE5},

    {0x0510, 0xF0F6, 0xF0F6},
    {0x0510, 0xF0F7, 0xF0F7},
    {0x0510, kAnyDevice, 0xF0F5},

    {0x0577, 0xFE00, 0xFE0D, isMultiFunction},
    {0x0577, 0xF0E5, 0xF0E5},
    {0x0577, 0xF0E1, 0xF0E1},
    {0x0577, 0xFC20, 0xFC2D, isMultiFunction},
    {0x0577, 0xFC20, 0xFC20},
    {0x0577, 0xFE11, 0xFE11},
    {0x0577, 0xFE12, 0xFE12},
    {0x0577, 0xFE04, 0xFE04},
    {0x0577, 0xFE05, 0xFED5, isMultiFunction},
    {0x0577, 0xFE05, 0xFE05},
    {0x0577, kAnyDevice, 0xFE00},

    {0x0364, 0xFD00, 0xFD0D, isMultiFunction},
    {0x0364, 0xF0D5, 0xF0D5},
    {0x0364, 0xF0D1, 0xF0D1},
    {0x0364, 0xFC10, 0xFC1D, isMultiFunction},
    {0x0364, 0xFC10, 0xFC10},
    {0x0364, 0xFD11, 0xFD11},
    {0x0364, 0xFD12, 0xFD12},
    {0x0364, kAnyDevice, 0xFD00},

    {0x0021, kAnyDevice, 0xF185, isVariant},
    {0x0021, kAnyDevice, 0xF800},

    {0x0025, kAnyDevice, 0xF185, isVariant},
    {0x0025, kAnyDevice, 0xF802},

    {0x0026, kAnyDevice, 0xF912, isVariant},
    {0x0026, 0xF095, 0xF295},
    {0x0026, kAnyDevice, 0xF902},

    {0x0028, 0xF095, 0xF095},
    {0x0028, kAnyDevice, 0xF900},

    {0x0012, 0xF0A1, 0xF0A1},
    {0x0012, 0xF0A5, 0xFDA5, isDualChannel},
    {0x0012, 0xF0A5, 0xF0A5},
    {0x0012, 0xFC00, 0xFC00},
    {0x0012, kAnyDevice, 0xFA0D, isDualChannel},
    {0x0012, kAnyDevice, 0xFA00},

    {0x0020, kAnyDevice, 0xF700},
};
// clang-format on

/// The SLI-4 devices, each of which is a family of its own.
constexpr uint16_t kDevicesWithoutJedecRule[] = {0x0704, 0x0214, 0x0714, 0x0724, 0xE200, 0xE260, 0xE300, 0xF400};

constexpr uint32_t kExpansionRomFamilies[] = {
    0x338F, 0xE100, 0xE10A, 0xE10C, 0xE131, 0xF011, 0xF015, 0xF098, 0xF0A1, 0xF0A5, 0xF0D1, 0xF0D5,
    0xF0E1, 0xF0E5, 0xF0F5, 0xF0F6, 0xF0F7, 0xF100, 0xF104, 0xF10A, 0xF10B, 0xF111, 0xF112, 0xF180,
    0xF980, 0xF98D, 0xFA00, 0xFA0D, 0xFB00, 0xFC00, 0xFC10, 0xFC1D, 0xFC20, 0xFC2D, 0xFC40, 0xFC50,
    0xFD00, 0xFD0D, 0xFD11, 0xFD12, 0xFDA5, 0xFE00, 0xFE04, 0xFE05, 0xFE0D, 0xFE11, 0xFE12, 0xFED5,
};

// The two words of the revision reply that may hold the JEDEC id.
constexpr size_t kFirstChipRevisionAt = 8;
constexpr size_t kSecondChipRevisionAt = 12;
constexpr uint16_t kDeviceWithIdInSecondWord = 0xF700;

uint32_t jedecIdIn(uint32_t chipRevision) { return chipRevision >> 12 & 0xFFFF; }

}  // namespace

uint32_t ReadJedecID(uint32_t board) {
  // The port model, which knows the SLI level, is built later and from this answer.
  HLK_DRV_INFO info{.version = HLK_DRV_INFO_VERSION};
  if (HLK_GetDrvInfo(board, &info) == HLK_OK && info.sliMode == HLK_SLI_4) {
    RM_MAILBOX4 reply;
    return ReadRev4(board, reply) == 0 ? jedecIdIn(reply.u32(kFirstChipRevisionAt)) : 0;
  }

  RM_MAILBOX reply;
  if (ReadRev(board, reply, false) != 0 && ReadRev(board, reply, true) != 0) return 0;
  const bool inFirstWord = reply.u32(kFirstChipRevisionAt) >= 16 && deviceOf(board) != kDeviceWithIdInSecondWord;
  return jedecIdIn(reply.u32(inFirstWord ? kFirstChipRevisionAt : kSecondChipRevisionAt));
}

uint32_t GetMaxSramSize(uint32_t board, uint32_t& first, uint32_t& second) {
  constexpr uint32_t kSramSizeAddress = 0x788;
  std::array<uint32_t, 2> words{};
  if (const uint32_t status = DumpMemory(board, words, kSramSizeAddress)) return status;
  first = words[0];
  second = words[1];
  return 0;
}

uint32_t GetAdapterFamily(uint32_t board) {
  if (!isFCorFCoEAdapterByBoardNum(board)) {
    rm_printf("GetAdapterFamily: board >= MAXHOSTADAPTERS. board=%d\n", board);
    return 0;
  }
  const uint16_t device = deviceOf(board);
  if (device >> 8 == kTarvinSeries >> 8) return kTarvinSeries;
  if (device == kTarvinWithVariant) return isVariant(board) ? kTarvinVariant : device;

  const uint32_t jedecId = ReadJedecID(board);
  for (const FamilyRule& rule : kFamilyRules) {
    const bool idsFit = rule.jedecId == jedecId && (rule.device == kAnyDevice || rule.device == device);
    if (idsFit && (rule.when == nullptr || rule.when(board))) return rule.family;
  }
  return std::ranges::count(kDevicesWithoutJedecRule, device) != 0 ? device : 0;
}

uint32_t HasExpansionRom(uint32_t family) {
  return std::ranges::count(kExpansionRomFamilies, family) != 0 ? 0 : RM_RAW_FAILED;
}

}  // namespace hbarm

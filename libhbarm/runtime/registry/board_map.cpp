/*
 * Keeps a table of the Fibre Channel boards, filled once from the driver and the HBA API, and
 * answers lookups by number or name from it. CvnInitBoardMap fills the entries and entriesByName,
 * a hash index that points into them; CvnResetBoardMap clears the count and the index together,
 * since either one alone would leave the other stale. Numbers below MAXHOSTADAPTERS belong to the
 * table, while CvnGetWwpn and AdapterFamily turn to the converged manager's calls for higher ones.
 * The list functions probe both ranges through CvnGetWwpn. Questions that need the VPD still go to
 * the driver.
 */
#include "runtime/registry/board_map.h"

#include <hbarm/attribute_tags.h>
#include <hbarm/converged.h>
#include <hlk/driver_info.h>

#include <algorithm>
#include <bit>

#include "adapter/identification.h"
#include "base/text.h"
#include "platform/maker_ids.h"
#include "runtime/identity/families.h"
#include "runtime/identity/vpd_program_types.h"
#include "runtime/log.h"
#include "runtime/registry/feature_list.h"
#include "runtime/registry/features.h"
#include "runtime/registry/hba_handle.h"
#include "runtime/wwn.h"

namespace hbarm {

HLK_DIAG_ENV adapters[MAXHOSTADAPTERS];

namespace {

// One board, stored at the index that equals its board number. The family and name are read once
// at build time and not refreshed afterwards.
struct RM_BOARD_MAP_ENTRY {
  uint32_t hbaapi_boardNumber;
  HBA_NAME wwpn;
  uint32_t adapter_family;
  uint32_t target_mode;
  // Stays all zeros when no HBA API adapter matched the board.
  SerialNumber serialNumber;
};

std::array<RM_BOARD_MAP_ENTRY, MAXHOSTADAPTERS> _gBoardNumberMap;
// Entries from this index on are not valid, and entryOf refuses them. Zero also means that
// CvnInitBoardMap may build.
uint32_t _gBoardMapCount;
bool boardMapInitialized;

const RM_BOARD_MAP_ENTRY* entryOf(uint32_t board) {
  return board < _gBoardMapCount ? &_gBoardNumberMap[board] : nullptr;
}

// Every request begins with a lookup by name, so the names are hashed. A slot holds an entry of the map or null, and at
// least half of the slots stay null.
constexpr unsigned kNameHashBits = 9;
std::array<const RM_BOARD_MAP_ENTRY*, 1 << kNameHashBits> entriesByName;
// The probe in slotOf stops only at a matching name or a null slot, so a full table would make it
// loop forever. With 9 bits there are 512 slots, enough for up to 256 boards.
static_assert(entriesByName.size() >= 2 * size_t{MAXHOSTADAPTERS});

/// The slot that holds the name, or the free one where it belongs.
const RM_BOARD_MAP_ENTRY*& slotOf(const HBA_NAME& wwpn) {
  constexpr uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;
  // The multiplication carries differences in the low bits upwards, so the top bits are the ones
  // kept: shifting by 64 - 9 = 55 leaves a slot from 0 to 511. A collision moves on to the next
  // slot, and 511 wraps to 0.
  size_t slot = swap64(std::bit_cast<uint64_t>(wwpn)) * kGoldenRatio >> (64 - kNameHashBits);
  while (entriesByName[slot] != nullptr && entriesByName[slot]->wwpn != wwpn) slot = (slot + 1) % entriesByName.size();
  return entriesByName[slot];
}

/// Of two boards with one name, the first.
uint32_t boardNamed(const HBA_NAME& wwpn) {
  const RM_BOARD_MAP_ENTRY* const entry = slotOf(wwpn);
  // Entries lie at their board numbers, so the distance from the start of the array is the number.
  return entry != nullptr ? static_cast<uint32_t>(entry - _gBoardNumberMap.data()) : RM_NO_BOARD;
}

/// Zero when the driver does not answer.
HBA_NAME wwpnFromDriver(uint32_t board) {
  HLK_DRV_INFO info{};
  info.version = HLK_DRV_INFO_OLDEST_VERSION;
  HLK_GetDrvInfo(board, &info);
  return info.wwpn;
}

// Tries the HBA API adapters in turn until one has the entry's port name, so the entry's wwpn must
// be set before the call. An adapter that cannot be opened or read is passed over, and without a
// match the entry keeps RM_NO_BOARD.
void matchHbaApiAdapter(RM_BOARD_MAP_ENTRY& entry, uint32_t adapterCount) {
  entry.hbaapi_boardNumber = RM_NO_BOARD;
  for (uint32_t index = 0; index < adapterCount; ++index) {
    const HbaHandle hba = HbaHandle::at(index);
    HBA_PORTATTRIBUTES port{};
    HBA_ADAPTERATTRIBUTES adapter{};
    if (!hba || readPortAttributes(hba.get(), port) != HBA_STATUS_OK) continue;
    if (readAdapterAttributes(hba.get(), adapter) != HBA_STATUS_OK || port.PortWWN != entry.wwpn) continue;
    entry.hbaapi_boardNumber = index;
    copyBytes(mutableBytesOf(entry.serialNumber), bytesOf(adapter.SerialNumber));
    return;
  }
}

std::optional<HLK_VPD_INFO> driverVpdOf(uint32_t board) {
  HLK_VPD_INFO vpd{};
  vpd.version = HLK_VPD_VERSION;
  return CVNHLKGetVPD(board, &vpd) == HLK_OK ? std::optional(vpd) : std::nullopt;
}

/// These share their family codes with the PCI-X models, and differ only in name.
bool isGarrowPciExpress(uint32_t board, uint32_t family) {
  constexpr std::array<uint32_t, 4> kFamilies{0xFA00, 0xFA0D, 0xF0A5, 0xFDA5};
  // The family is tested first, so the driver is asked for the VPD only for these four codes. A
  // board whose VPD cannot be read counts as not PCI Express here.
  if (std::ranges::count(kFamilies, family) == 0) return false;
  const auto vpd = driverVpdOf(board);
  return vpd && std::ranges::count(maker::kGarrowPciExpressModels, textOf(vpd->model)) != 0;
}

}  // namespace

RM_STATUS CvnInitBoardMap(uint32_t boardCount) {
  // A standing map is kept, and the converged manager is not started again either. A build that
  // found no boards leaves the count at 0, so the next call builds anew.
  if (_gBoardMapCount != 0) return RM_STATUS_OK;
  _gBoardNumberMap = {};
  // The count is cut to the size of the array, and boards beyond it are not entered.
  _gBoardMapCount = std::min(boardCount, MAXHOSTADAPTERS);
  const uint32_t adapterCount = GetNumberOfHbaAdapters();
  for (uint32_t board = 0; board < _gBoardMapCount; ++board) {
    RM_BOARD_MAP_ENTRY& entry = _gBoardNumberMap[board];
    entry.adapter_family = GetAdapterFamily(board);
    entry.target_mode = IsTargetModeUsingBoardNum(board);
    // The name has to be stored before the next two steps: the index files the entry under it, and
    // matchHbaApiAdapter searches for it.
    entry.wwpn = wwpnFromDriver(board);
    if (auto& slot = slotOf(entry.wwpn); slot == nullptr) slot = &entry;
    matchHbaApiAdapter(entry, adapterCount);
  }
  boardMapInitialized = true;
  // A feature model built while the count was still 0 knows no port. Dropping it lets the next
  // InitFeatureList build one from these boards.
  if (_gBoardMapCount != 0) gMainFeatureList.discardEmptyModel();
  return CvnInitCNAMgmt(0);
}

RM_STATUS CvnResetBoardMap() {
  _gBoardMapCount = 0;
  entriesByName = {};
  return CvnClearCNAMgmt();
}

uint32_t CvnGetVorkadBoardCount() { return _gBoardMapCount; }

uint32_t GetLocalVorkadPortCount() {
  uint32_t functions = 0;
  CvnGetCNABoardCount(&functions);
  return _gBoardMapCount + functions;
}

uint32_t CvnGetBoardNumber(const HBA_NAME& wwpn) {
  uint32_t board = boardNamed(wwpn);
  // The map is asked first, and only a name it lacks that has the Dravon feature is looked up
  // among the converged functions.
  if (board != RM_NO_BOARD || !hasFeature(wwpn, Feature::Dravon)) return board;
  return CvnGetCNABoardNum(wwpn, &board) == RM_STATUS_OK ? board : RM_NO_BOARD;
}

RM_STATUS CvnGetWwpn(uint32_t board, HBA_NAME* wwpn) {
  if (board >= MAXHOSTADAPTERS) return CvnGetCNAHbaName(board, wwpn);
  const RM_BOARD_MAP_ENTRY* entry = entryOf(board);
  if (entry == nullptr) return RM_STATUS_ERROR;
  *wwpn = entry->wwpn;
  return RM_STATUS_OK;
}

// Looks in the map alone, so a converged function has no HBA API number here. An unknown name
// becomes RM_NO_BOARD, which lies outside the map and comes back unchanged.
uint32_t CvnGetHbaApiBoardNumber(const HBA_NAME& wwpn) { return CvnBrdNumToHbaApiBrdNum(boardNamed(wwpn)); }

uint32_t CvnBrdNumToHbaApiBrdNum(uint32_t board) {
  const RM_BOARD_MAP_ENTRY* entry = entryOf(board);
  return entry != nullptr ? entry->hbaapi_boardNumber : RM_NO_BOARD;
}

uint32_t CvnHbaApiBrdNumToBrdNum(uint32_t adapterIndex) {
  for (uint32_t board = 0; board < _gBoardMapCount; ++board) {
    if (_gBoardNumberMap[board].hbaapi_boardNumber == adapterIndex) return board;
  }
  return RM_NO_BOARD;
}

uint32_t AdapterFamily(uint32_t board) {
  if (const RM_BOARD_MAP_ENTRY* entry = entryOf(board)) return entry->adapter_family;
  HBA_NAME name{};
  uint32_t family = 0;
  // A number below MAXHOSTADAPTERS that is not in the map has no family, and the converged manager
  // is not asked for it.
  if (board < MAXHOSTADAPTERS || CvnGetCNAHbaName(board, &name) != RM_STATUS_OK) return 0;
  return CvnGetCNAAttrInt32(name, RM_ATTR_ADAPTER_FAMILY, &family) == RM_STATUS_OK ? family : 0;
}

RM_STATUS GetSerialNumUsingBoardNum(uint32_t board, char* serial) {
  const RM_BOARD_MAP_ENTRY* entry = entryOf(board);
  if (entry == nullptr || serial == nullptr) return RM_STATUS_ERROR_ARG;
  // Copies all 64 characters whatever the text's length, so the caller's buffer must have room for
  // them.
  std::ranges::copy(entry->serialNumber, serial);
  return RM_STATUS_OK;
}

uint32_t IsTargetModeUsingBoardNum(uint32_t /*board*/) { return 0; }

uint32_t IsTargetModeUsingWWN(const HBA_NAME& wwpn) { return IsTargetModeUsingBoardNum(CvnGetBoardNumber(wwpn)); }

uint32_t IsTargetModeUsingHbaApiBoardNum(uint32_t adapterIndex) {
  return IsTargetModeUsingBoardNum(CvnHbaApiBrdNumToBrdNum(adapterIndex));
}

RM_STATUS UpdateTargetModeInBoardMap(uint32_t /*board*/) { return RM_STATUS_OK; }

uint32_t GetHbaChannelNumber(uint32_t board) {
  const auto vpd = driverVpdOf(board);
  return vpd && textOf(vpd->channel) == "1" ? 1 : 0;
}

RM_STATUS GetAllLocalHBAInstances(uint32_t* count, uint32_t* boards) {
  constexpr uint32_t kBoardNumberLimit = 10000;
  if (count == nullptr || boards == nullptr) return RM_STATUS_ERROR;
  const uint32_t total = GetLocalVorkadPortCount();
  if (*count < total) {
    *count = total;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  *count = 0;
  // Board numbers have a gap between the last Fibre Channel board and the converged range, so
  // numbers are tried one by one until the total is reached. The limit ends the search when some
  // board gives no name, and the count is then smaller than the total.
  for (uint32_t board = 0; board < kBoardNumberLimit && *count < total; ++board) {
    HBA_NAME wwpn;
    if (CvnGetWwpn(board, &wwpn) == RM_STATUS_OK) boards[(*count)++] = board;
  }
  return RM_STATUS_OK;
}

RM_STATUS listBoards(std::vector<uint32_t>& boards) {
  // Starts at 1 because an empty vector may hand out a null pointer, which GetAllLocalHBAInstances
  // refuses. With four ports the first read sets count to 4 and reports RM_STATUS_ERROR_MORE_DATA,
  // and the second read fills four elements.
  uint32_t count = 1;
  const auto read = [&] {
    boards.resize(count);
    return GetAllLocalHBAInstances(&count, boards.data());
  };
  RM_STATUS status = read();
  if (status == RM_STATUS_ERROR_MORE_DATA) status = read();
  boards.resize(status == RM_STATUS_OK ? count : 0);
  return status;
}

RM_STATUS GetAllNodeAddr(const void* /*unused*/, void* list) try {
  constexpr size_t kHeadSize = 8;
  std::vector<uint32_t> boards;
  if (const RM_STATUS status = listBoards(boards)) return status;
  const auto total = static_cast<uint32_t>(boards.size());

  const MutableBytes count = mutableBytesAt(list, sizeof(uint32_t));
  if (ByteReader(count).le32() < total) {
    ByteWriter(count).le32(total);
    return RM_STATUS_ERROR_BUFFER_SIZE;
  }
  // The names are reached only after the room has been checked. Three ports take 8 + 3 * 8 = 32
  // bytes.
  ByteWriter names(mutableBytesAt(list, kHeadSize + total * sizeof(HBA_NAME)), kHeadSize);
  uint32_t stored = 0;
  for (const uint32_t board : boards) {
    HBA_NAME wwpn;
    if (CvnGetWwpn(board, &wwpn) != RM_STATUS_OK) continue;
    names.write(wwpn);
    ++stored;
  }
  // Counts the names written, which are fewer than the total if a board lost its name after it was
  // listed.
  ByteWriter(count).le32(stored);
  return RM_STATUS_OK;
} catch (const std::bad_alloc&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

uint32_t IsPCIExpressUsingDeviceID(uint32_t family) {
  constexpr std::pair<bool (*)(uint32_t), BusGeneration> kGenerations[] = {
      {isPellanBoard, kBusPellan}, {isUlmarBoard, kBusUlmar},     {isOstrelBoard, kBusOstrel},
      {isGarrowBoard, kBusGarrow}, {isImbrelBoard, kBusImbrel},   {isTarvinBoard, kBusTarvin},
      {isBrevikBoard, kBusBrevik}, {isMelvantBoard, kBusMelvant}, {isFennixBoard, kBusFennix},
  };
  // The first test that accepts the family decides, so the order of the table matters if a family
  // passes more than one.
  for (const auto& [accepts, generation] : kGenerations) {
    if (accepts(family)) return generation;
  }
  return kBusTarvin;
}

uint32_t IsPCIExpressUsingBoardNum(uint32_t board) {
  const uint32_t family = AdapterFamily(board);
  const uint32_t generation = IsPCIExpressUsingDeviceID(family);
  // A converged function whose family has no generation of its own counts as kBusMelvant, not as
  // the general fallback 0.
  if (board >= MAXHOSTADAPTERS && generation == kBusTarvin) return kBusMelvant;
  return isGarrowPciExpress(board, family) ? kBusPellan : generation;
}

uint32_t IsPCIExpressUsingHbaName(const HBA_NAME& wwpn) {
  const auto board = boardOf(wwpn);
  // The answer for an unknown name is greater than every real generation, so a caller that
  // compares by order must rule it out first.
  return board ? IsPCIExpressUsingBoardNum(*board) : kBusUnknownPort;
}

RM_STATUS ValidateWwn(const HBA_NAME* name) {
  if (name == nullptr) return RM_STATUS_ERROR_ILLEGAL_WWN;
  // The format is the top four bits of the first byte: 0x50 gives 5 and is accepted, 0x60 gives 6
  // and is refused. Format 1 passes only as 0x10 followed by a zero byte, so 10:01 is refused.
  const uint8_t format = name->wwn[0] >> 4;
  const bool ieee48 = name->wwn[0] == 0x10 && name->wwn[1] == 0;
  const bool valid = ieee48 || format == 2 || format == 3 || format == 5 || format >= 0xC;
  return valid ? RM_STATUS_OK : RM_STATUS_ERROR_ILLEGAL_WWN;
}

RM_STATUS SynchWithZari(uint32_t mode, uint32_t* count) {
  // The restart is forced, so a running converged manager is replaced. A mode other than the two
  // named ones does nothing and gives RM_STATUS_OK.
  if (mode == kSynchRestartManager) return CvnInitCNAMgmt(1);
  if (mode == kSynchCountFunctions) CvnGetCNABoardCount(count);
  return RM_STATUS_OK;
}

void PrintCvnBoardTable() {
  if (!boardMapInitialized) {
    rm_printf("The board map is empty.\n");
    return;
  }
  rm_printf("_gBoardNumberMap[%d]:\n", _gBoardMapCount);
  for (uint32_t board = 0; board < _gBoardMapCount; ++board) {
    const RM_BOARD_MAP_ENTRY& entry = _gBoardNumberMap[board];
    rm_printf("\t_gBoardNumberMap[%d]:\n", board);
    rm_printf("\t\tVorkad board # = %d\n", board);
    rm_printf("\t\t_gBoardNumberMap[%d].hbaapi_boardNumber = %d\n", board, entry.hbaapi_boardNumber);
    rm_printf("\t\t_gBoardNumberMap[%d].wwpn = %s\n", board, wwnText(entry.wwpn).c_str());
    rm_printf("\t\t_gBoardNumberMap[%d].adapter_family = %d\n", board, entry.adapter_family);
    rm_printf("\t\t_gBoardNumberMap[%d].target_mode = %d\n", board, entry.target_mode);
  }
}

}  // namespace hbarm

// What kind of adapter a board is.
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

#include <optional>
#include <string_view>

namespace hbarm {

struct PciIds {
  uint16_t device = 0;
  uint16_t vendor = 0;
  uint16_t subsystem = 0;
  uint16_t subsystemVendor = 0;
  uint8_t revision = 0;
  uint8_t singleFunction = 0;
};

/// From the port model, else from the adapter.
uint32_t GetPciIds(uint32_t board, PciIds& ids);
/// From the adapter. libhlk's result, or RM_RAW_FAILED for a converged function's number.
uint32_t ReadHbaPciIds(uint32_t board, PciIds& ids);

/// Asks the adapter; AdapterFamily has the answer that the board map keeps. 0 when it is not recognised.
uint32_t GetAdapterFamily(uint32_t board);
/// 0 when it cannot be read.
uint32_t ReadJedecID(uint32_t board);
uint32_t GetMaxSramSize(uint32_t board, uint32_t& first, uint32_t& second);

/// The model name for the low 24 bits of a family code, at most 12 characters. Empty with RM_STATUS_ERROR_ARG when
/// there is none.
RM_STATUS GetAdapterType(uint32_t family, std::string_view& name);

/// 0 means yes: the family's flash has the 2 MB layout with an expansion ROM. Otherwise RM_RAW_FAILED.
uint32_t HasExpansionRom(uint32_t family);
inline bool familyHasExpansionRom(uint32_t family) { return HasExpansionRom(family) == 0; }

constexpr bool isFCorFCoEAdapterByBoardNum(uint32_t board) { return board < MAXHOSTADAPTERS; }

// These answer no when the board's PCI ids cannot be read.
bool isUlmarBlade(uint32_t board);
bool isBrevikFCBlade(uint32_t board);
bool isBeaconableBlade(uint32_t board);
bool isRessanBlade(uint32_t board);
bool isWyvell(uint32_t board);
bool isNordel(uint32_t board);
bool IsSabrel(uint32_t board);
bool IsUlmarEnterprise(uint32_t board);
bool isDravon(uint32_t board);
bool isQuessa(uint32_t board);
bool isVellor(uint32_t board);
bool isBrevikG6(uint32_t board);
bool isBrevikFC(uint32_t board);
bool isBrevik(uint32_t board);
bool isBrevikCnaUsingBoardNum(uint32_t board);
bool isBrevikFCoEUsingBoardNum(uint32_t board);
bool isFennix(uint32_t board);
/// The board's Trosk family code, if it has one.
std::optional<uint32_t> IsTrosk(uint32_t board);

/// Whether discovery found another channel in the same slot.
bool isDCGarrow(uint32_t board, uint32_t bus, uint32_t slot);

/// Dravon, Quessa or Vellor.
bool IsDravonUsingBoardNum(uint32_t board);
bool IsDravonUsingHbaName(HBA_NAME name);

}  // namespace hbarm

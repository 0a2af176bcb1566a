// Ties a port's WWPN to its libhlk board number and its HBA API adapter. The map is written only by the first
// LRM_InitLib and the last LRM_ExitLib, so it is read without a lock.
#pragma once

#include <hbarm/library.h>
#include <hlk/discovery.h>

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "base/namespace.h"

namespace hbarm {

inline constexpr size_t kSerialNumberSize = 64;
using SerialNumber = std::array<char, kSerialNumberSize>;

/// What discovery found, by board number.
extern HLK_DIAG_ENV adapters[MAXHOSTADAPTERS];

/// Builds the map unless it holds boards already, then starts the converged manager.
RM_STATUS CvnInitBoardMap(uint32_t boardCount);
RM_STATUS CvnResetBoardMap();

/// The number of Fibre Channel boards.
uint32_t CvnGetVorkadBoardCount();
/// The same with the converged functions.
uint32_t GetLocalVorkadPortCount();

/// RM_NO_BOARD for an unknown name.
uint32_t CvnGetBoardNumber(const HBA_NAME& wwpn);

inline std::optional<uint32_t> boardOf(const HBA_NAME& wwpn) {
  const uint32_t board = CvnGetBoardNumber(wwpn);
  return board != RM_NO_BOARD ? std::optional(board) : std::nullopt;
}

/// None also for a converged NIC or iSCSI function.
inline std::optional<uint32_t> fcBoardOf(const HBA_NAME& wwpn) {
  const uint32_t board = CvnGetBoardNumber(wwpn);
  return board < MAXHOSTADAPTERS ? std::optional(board) : std::nullopt;
}

RM_STATUS CvnGetWwpn(uint32_t board, HBA_NAME* wwpn);

// HBA API adapter indexes; each gives RM_NO_BOARD when there is no counterpart.
uint32_t CvnGetHbaApiBoardNumber(const HBA_NAME& wwpn);
uint32_t CvnBrdNumToHbaApiBrdNum(uint32_t board);
uint32_t CvnHbaApiBrdNumToBrdNum(uint32_t adapterIndex);

/// The family code; 0 for an unknown board.
uint32_t AdapterFamily(uint32_t board);

/// Copies kSerialNumberSize bytes, which need not be terminated.
RM_STATUS GetSerialNumUsingBoardNum(uint32_t board, char* serial);

// This platform's driver has no target mode: all of these answer 0.
uint32_t IsTargetModeUsingBoardNum(uint32_t board);
uint32_t IsTargetModeUsingWWN(const HBA_NAME& wwpn);
uint32_t IsTargetModeUsingHbaApiBoardNum(uint32_t adapterIndex);
RM_STATUS UpdateTargetModeInBoardMap(uint32_t board);

/// 1 for the second channel of a board, else 0.
uint32_t GetHbaChannelNumber(uint32_t board);

/// `count` is the room on entry. RM_STATUS_ERROR_MORE_DATA with the needed count when that is too small.
RM_STATUS GetAllLocalHBAInstances(uint32_t* count, uint32_t* boards);
/// The same with as much room as it takes; empty after a failure.
RM_STATUS listBoards(std::vector<uint32_t>& boards);

/// `list` is a u32 count (the room on entry), four unused bytes and the WWPNs. RM_STATUS_ERROR_BUFFER_SIZE with the
/// needed count when the room is too small.
RM_STATUS GetAllNodeAddr(const void* unused, void* list);

/// The answers of the three IsPCIExpress calls, which callers compare by order.
enum BusGeneration : uint32_t {
  kBusTarvin = 0,  ///< Also every family without a code of its own.
  kBusImbrel = 1,
  kBusGarrow = 2,
  kBusOstrel = 3,
  kBusPellan = 4,  ///< Also the PCI Express models of the Garrow family.
  kBusUlmar = 5,
  kBusBrevik = 6,
  kBusMelvant = 7,
  kBusFennix = 8,
  kBusUnknownPort = 0xFFFFFFFF,  ///< By name only.
};

uint32_t IsPCIExpressUsingDeviceID(uint32_t family);
uint32_t IsPCIExpressUsingBoardNum(uint32_t board);
uint32_t IsPCIExpressUsingHbaName(const HBA_NAME& wwpn);

/// RM_STATUS_OK for a name in one of the standard's formats, else RM_STATUS_ERROR_ILLEGAL_WWN.
RM_STATUS ValidateWwn(const HBA_NAME* name);

inline constexpr uint32_t kSynchRestartManager = 0;
inline constexpr uint32_t kSynchCountFunctions = 1;
RM_STATUS SynchWithZari(uint32_t mode, uint32_t* count);

void PrintCvnBoardTable();

}  // namespace hbarm

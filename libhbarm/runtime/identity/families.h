// The family of an adapter function, by its PCI device id or by a family code of the same form.
#pragma once

#include "runtime/identity/device_ids.h"

namespace hbarm {

// The families before SLI-4, oldest first.
bool isTarvinBoard(uint32_t deviceId);
bool isImbrelBoard(uint32_t deviceId);
bool isGarrowBoard(uint32_t deviceId);
bool isOstrelBoard(uint32_t deviceId);
bool isPellanBoard(uint32_t deviceId);
bool isUlmarBoard(uint32_t deviceId);
bool isTroskBoard(uint32_t deviceId);

/// The Pellan boards that carry the FCoE ASIC.
constexpr bool isSabrelFamily(uint32_t deviceId) {
  return deviceId == device::kSabrel || deviceId == device::kSabrelVariant;
}

bool isFennixBoard(uint32_t deviceId);

bool isBrevikG5Board(uint32_t deviceId);
bool isBrevikG6Board(uint32_t deviceId);
bool isBrevikFCBoard(uint32_t deviceId);
bool isBrevikFCoEBoard(uint32_t deviceId);
bool isBrevikiSCSIBoard(uint32_t deviceId);
bool isBrevikNICBoard(uint32_t deviceId);
/// FCoE or NIC. Neither this nor isBrevikBoard takes the iSCSI functions.
bool isBrevikCNABoard(uint32_t deviceId);
bool isBrevikBoard(uint32_t deviceId);

bool isDravonFCoEBoard(uint32_t deviceId);
bool isDravoniSCSIBoard(uint32_t deviceId);
bool isDravonNICBoard(uint32_t deviceId);
bool isDravonBoard(uint32_t deviceId);
bool isDravonBoardPhase1(uint32_t deviceId);

bool isQuessaFCoEBoard(uint32_t deviceId);
bool isQuessaiSCSIBoard(uint32_t deviceId);
bool isQuessaNICBoard(uint32_t deviceId);
bool isQuessaBoard(uint32_t deviceId);

bool isVellorFCoEBoard(uint32_t deviceId);
bool isVelloriSCSIBoard(uint32_t deviceId);
bool isVellorNICBoard(uint32_t deviceId);
bool isVellorBoard(uint32_t deviceId);

// Dravon, Quessa and Vellor together.
bool isMelvantFCoEBoard(uint32_t deviceId);
bool isMelvantiSCSIBoard(uint32_t deviceId);
bool isMelvantNICBoard(uint32_t deviceId);
bool isMelvantBoard(uint32_t deviceId);

}  // namespace hbarm

// The three pairs of World Wide Names of a port.
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

#include <array>

namespace hbarm {

inline constexpr uint32_t CVN_READ_WWN_VOLATILE = 0;      ///< Those that the adapter runs with.
inline constexpr uint32_t CVN_READ_WWN_NON_VOLATILE = 1;  ///< Those in region 0.
inline constexpr uint32_t CVN_READ_WWN_DEFAULT = 2;       ///< Those that follow from the IEEE address.

inline constexpr uint32_t CVN_WRITE_WWN_VOLATILE = 0;
inline constexpr uint32_t CVN_WRITE_WWN_NON_VOLATILE = 1;

/// The first byte of a node name that is derived from an address.
inline constexpr uint8_t kNodeNameFormat = 0x20;

/// As the adapter stores it: boards before SLI-4 keep each half reversed.
uint32_t ReadFlashIEEEAddress(uint32_t board, std::array<uint8_t, 8>& address);

/// A failure is the failing read's status and leaves both names alone.
uint32_t ReadAdapterWWN(uint32_t board, uint32_t kind, HBA_NAME& wwpn, HBA_NAME& wwnn);

/// Only the low 16 bits of `mode` count. Two zero names clear the volatile pair. A volatile change restarts a board
/// before SLI-4, which can take minutes, and leaves it offline when it fails.
uint32_t ChangeAdapterWWN(uint32_t board, HBA_NAME wwpn, HBA_NAME wwnn, uint32_t mode);

/// Turns a name into the order in which older adapters and boot code keep it, and back.
HBA_NAME withHalvesReversed(HBA_NAME name);

/// "ObjectHba=" and the name, on the console. Returns the number of name bytes.
int printfWwn(const HBA_NAME& name);
/// The same in the process log.
void logPrintfWwn(const HBA_NAME& name);

}  // namespace hbarm

// Restarting a board before SLI-4 and watching it come up.
#pragma once

#include <cstdint>

namespace hbarm {

inline constexpr uint32_t kHostStatusRegister = 8;
inline constexpr uint32_t HS_MBRDY = 1u << 22;  ///< It takes mailboxes.
inline constexpr uint32_t HS_FFRDY = 1u << 23;  ///< Its firmware runs.

constexpr bool isFullyReady(uint32_t hostStatus) {
  return (hostStatus & HS_MBRDY) != 0 && (hostStatus & HS_FFRDY) != 0;
}

// What GetAdapterState answers when nothing failed.
inline constexpr uint32_t kAdapterNotReady = 1;
inline constexpr uint32_t kAdapterReady = 2;
inline constexpr uint32_t kAdapterMailboxOnly = 3;

/// Polls a restarted board. One of the three states, RM_RAW_READ_REGISTER, or the failure of CheckPostStatus.
uint32_t GetAdapterState(uint32_t board);
/// 0, RM_RAW_READ_MEMORY, or RM_RAW_POST_FAILED with the self-test's code.
uint32_t CheckPostStatus(uint32_t board);
/// Switches the board's interrupts off. 0 or RM_RAW_WRITE_REGISTER.
uint32_t SetPolledMode(uint32_t board);

// These three always return 0. Only the first puts the board back online.
uint32_t Restart(uint32_t board);
uint32_t AutomaticRestart(uint32_t board);
uint32_t InitializeTarvin(uint32_t board);
void setOnline(uint32_t board);

/// The linear address of a segment and offset pair.
constexpr uint32_t MapVirtualToPhysical(uint64_t value) {
  return static_cast<uint32_t>((value >> 16 & 0xFFFF) * 16 + (value & 0xFFFF));
}

}  // namespace hbarm

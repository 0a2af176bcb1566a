#pragma once

#include <hlk/driver_info.h>

#include <optional>

namespace hlk {

/// The driver's adapter type. HLK_ERROR when the request did not reach the driver, the driver's own status when it
/// refused.
uint32_t get_hba_type(uint32_t board, uint32_t* type);

std::optional<uint32_t> sliLevelOf(uint32_t board);

/// HLK_OK on a board of that generation, `refusal` on any other, HLK_ERROR when the board cannot be asked.
uint32_t requireSli4(uint32_t board, uint32_t refusal = HLK_NOT_SUPPORTED);
uint32_t requireOlderBoard(uint32_t board, uint32_t refusal = HLK_NOT_SUPPORTED);

}  // namespace hlk

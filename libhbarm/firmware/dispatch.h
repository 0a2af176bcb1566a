// Choosing how a file reaches a board, and trying again where clearing the flash may help.
#pragma once

#include <cstdint>

namespace hbarm {

/// Answers an RM status or an RM_RAW_ code, among them the four that ask for a reset. The caller holds the lock.
uint32_t UpdateTarvinFirmware(uint32_t board, const char* fileName);

uint32_t DownloadCNAFirmware(uint32_t board, const char* fileName);

}  // namespace hbarm

// Choosing how a file reaches a board, and trying again where clearing the flash may help.
#pragma once

#include <cstdint>
#include <cstdio>

namespace hbarm {

/// Answers an RM status or an RM_RAW_ code, among them the four that ask for a reset. The caller holds the lock. What
/// is written is read from `image`, which the caller opened from `fileName`; without one, a way that reads the file
/// answers as for one that cannot be opened, and writes nothing.
uint32_t UpdateTarvinFirmware(uint32_t board, const char* fileName, std::FILE* image);

uint32_t DownloadCNAFirmware(uint32_t board, const char* fileName);

}  // namespace hbarm

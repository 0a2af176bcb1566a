#pragma once

#include <cstdint>
#include <cstdio>

namespace hbarm {

/// Into a log: the title with the data's address, then 32 bytes a row in words and as text.
void LogWords(std::FILE* stream, const void* data, uint32_t byteCount, const char* title);

// To standard output, 16 bytes a row.
void DumpBytes(const void* data, uint32_t byteCount);
void DumpWords(const void* data, uint32_t wordCount);
void DumpBytesAscii(const void* data, uint32_t byteCount);

}  // namespace hbarm

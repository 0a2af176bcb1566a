#include "runtime/tracing/hex_dump.h"

#include <string>

#include "base/bytes.h"
#include "base/text.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

constexpr size_t kLogRow = 32;
constexpr size_t kConsoleRow = 16;

template <class PrintRow>
void forEachRow(Bytes bytes, size_t width, PrintRow print) {
  for (size_t offset = 0; offset < bytes.size(); offset += width) {
    print(static_cast<unsigned>(offset), bytes.subspan(offset, std::min(width, bytes.size() - offset)));
  }
}

std::string textColumn(Bytes row, char lowestShown) {
  std::string text;
  for (const uint8_t byte : row) text += byte >= lowestShown && byte <= '~' ? static_cast<char>(byte) : '.';
  return text;
}

void printConsoleRow(unsigned offset, Bytes row) {
  rm_printf("\n%04x:", offset);
  for (const uint8_t byte : row) rm_printf(" %02x", byte);
}

}  // namespace

void LogWords(std::FILE* stream, const void* data, uint32_t byteCount, const char* title) {
  if (stream == nullptr) return;
  rm_fprintf(stream, "\n%s (%08lx)", title, reinterpret_cast<uintptr_t>(data));
  forEachRow(bytesAt(data, byteCount), kLogRow, [stream](unsigned offset, Bytes row) {
    std::string words;
    for (size_t i = 0; i < kLogRow; ++i) {
      if (i % 4 == 0) words += ' ';
      words += i < row.size() ? formatText("%02x", row[i]) : "  ";
    }
    rm_fprintf(stream, "\n  %04x:%s %s", offset, words.c_str(), textColumn(row, ' ').c_str());
  });
}

void DumpBytes(const void* data, uint32_t byteCount) {
  rm_printf("\nByte Dump");
  forEachRow(bytesAt(data, byteCount), kConsoleRow, printConsoleRow);
}

void DumpWords(const void* data, uint32_t wordCount) {
  rm_printf("\nWord Dump");
  forEachRow(bytesAt(data, size_t{wordCount} * 4), kConsoleRow, [](unsigned offset, Bytes row) {
    rm_printf("\n%04x:", offset);
    for (ByteReader in(row); in.remaining() != 0;) rm_printf(" %08x", in.le32());
  });
}

void DumpBytesAscii(const void* data, uint32_t byteCount) {
  rm_printf("\nByte Dump");
  forEachRow(bytesAt(data, byteCount), kConsoleRow, [](unsigned offset, Bytes row) {
    printConsoleRow(offset, row);
    rm_printf(" %*s%s", static_cast<int>(3 * (kConsoleRow - row.size())), "", textColumn(row, '!').c_str());
  });
}

}  // namespace hbarm

#include <hbarm/dump_writers.h>

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "diag/dump/dump_type.h"
#include "diag/dump/records.h"

namespace hbarm {
namespace {

constexpr RM_STATUS kNoStream = RM_STATUS_ERROR_DUMP_FAILED;
constexpr size_t kRowBytes = 16;

/// A failure stays in the stream's error flag, where closing the set finds it.
RM_STATUS flushed(FILE* stream) {
  std::fflush(stream);
  return RM_STATUS_OK;
}

void putLittleEndian(FILE* dmp, uint32_t value, size_t size) { std::fwrite(&value, 1, size, dmp); }

void putLegend(FILE* dmp, uint32_t sectionId, const char* legend1, const char* legend2) {
  const auto id = static_cast<uint8_t>(sectionId);
  std::fprintf(dmp, "%c%c%s: %s%c%c", kMarkLegend, id, legend1, legend2, 0, id);
}

RM_STATUS writeListing(FILE* text, Bytes bytes, const char* legend1, const char* legend2,
                       void (*putRow)(FILE*, Bytes)) {
  if (text == nullptr) return kNoStream;
  std::fprintf(text, "%s: %s\n", legend1, legend2);
  for (size_t at = 0; at < bytes.size(); at += kRowBytes) {
    std::fprintf(text, "\n%04zx:", at);
    putRow(text, bytes.subspan(at, std::min(kRowBytes, bytes.size() - at)));
  }
  std::fputs("\n\n", text);
  return flushed(text);
}

void putWordRow(FILE* text, Bytes row) {
  for (ByteReader words(row); words.remaining() != 0;) std::fprintf(text, " %08x", words.le32());
}

void putByteRow(FILE* text, Bytes row) {
  for (const uint8_t byte : row) std::fprintf(text, " %02x", byte);
  std::fprintf(text, " %*s", static_cast<int>(3 * (kRowBytes - row.size())), "");
  for (const uint8_t byte : row) std::fputc(byte > ' ' && byte <= '~' ? byte : '.', text);
}

void traceBlock(const char* writer, FILE* dmp, const void* data, uint32_t byteCount, uint32_t swap) {
  traceDumpEntry(writer);
  traceText(LogBit::Dumps, "\n   fpDmpFile=%p, pBuffer=%p, byteCount=%x, bSwap=%x", static_cast<void*>(dmp), data,
            byteCount, swap);
}

void traceTableEntry(const uint32_t entry[2]) {
  traceLine(LogBit::Dumps, "   e[0]=%08x, e[1]=%08x", entry[0], entry[1]);
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS Dump_WriteStringToTxtFile(FILE* text, const char* body, const char* legend1, const char* legend2) {
  if (text == nullptr) return kNoStream;
  std::fprintf(text, "%s: %s\n %s\n\n", legend1, legend2, body);
  return flushed(text);
}

RM_STATUS Dump_WriteStringToTxtFileNoLegend(FILE* text, const char* body) {
  if (text == nullptr) return kNoStream;
  std::fprintf(text, " %s", body);
  return flushed(text);
}

RM_STATUS Dump_WritePureStringToTxtFileNoLegend(FILE* text, const char* body) {
  if (text == nullptr) return kNoStream;
  std::fputs(body, text);
  return flushed(text);
}

RM_STATUS Dump_DumpBufferToTxtFile_Word(FILE* text, const void* words, uint32_t wordCount, const char* legend1,
                                        const char* legend2) {
  return writeListing(text, bytesAt(words, wordCount * sizeof(uint32_t)), legend1, legend2, putWordRow);
}

RM_STATUS Dump_DumpBufferToTxtFile_Byte_Ascii(FILE* text, const void* bytes, uint32_t byteCount, const char* legend1,
                                              const char* legend2) {
  return writeListing(text, bytesAt(bytes, byteCount), legend1, legend2, putByteRow);
}

RM_STATUS Dump_WriteStringToDmpFile(FILE* dmp, const char* body, uint32_t sectionId, const char* legend1,
                                    const char* legend2) {
  traceDumpEntry();
  traceText(LogBit::Dumps, "\n   fpDmpFile=%p, sid=%x", static_cast<void*>(dmp), sectionId);
  if (dmp == nullptr) return kNoStream;
  traceText(LogBit::Dumps, "\n   DmpFilePosition(start): pos=%04lx", std::ftell(dmp));
  const size_t length = std::strlen(body) + 1;
  putLegend(dmp, sectionId, legend1, legend2);
  putLittleEndian(dmp, static_cast<uint32_t>(length), 3);
  std::fwrite(body, 1, length, dmp);
  const auto end = static_cast<size_t>(std::max(std::ftell(dmp), 0L));
  putLittleEndian(dmp, 0, roundUp(end, sizeof(uint32_t)) - end);
  return flushed(dmp);
}

RM_STATUS Dump_WriteBufferToDmpFile(FILE* dmp, const void* data, uint32_t byteCount, uint32_t swap) {
  traceBlock(__func__, dmp, data, byteCount, swap);
  if (dmp == nullptr) return kNoStream;
  const size_t words = byteCount / sizeof(uint32_t);
  const bool written = words == 0 || std::fwrite(data, sizeof(uint32_t), words, dmp) == words;
  return std::fflush(dmp) == 0 && written ? RM_STATUS_OK : RM_STATUS_ERROR_WRITING_FILE;
}

RM_STATUS Dump_WriteHostBlockToDmpFile(FILE* dmp, const void* data, uint32_t byteCount, uint32_t sectionId,
                                       const char* legend1, const char* legend2, uint32_t swap) {
  traceBlock(__func__, dmp, data, byteCount, swap);
  traceText(LogBit::Dumps, ", sid=%x", sectionId);
  if (dmp == nullptr) return RM_STATUS_OK;
  putLegend(dmp, sectionId, legend1, legend2);
  putLittleEndian(dmp, byteCount, 3);
  return Dump_WriteBufferToDmpFile(dmp, data, byteCount, swap);
}

RM_STATUS Dump_WriteHostStructToDmpFile(FILE* dmp, const void* data, uint32_t byteCount, uint32_t elementLength,
                                        uint32_t elementCount, uint32_t sectionId, const char* legend1,
                                        const char* legend2, uint32_t swap) {
  traceBlock(__func__, dmp, data, byteCount, swap);
  traceText(LogBit::Dumps, ", elementLength=%x, elementCount=%x, sid=%x", elementLength, elementCount, sectionId);
  if (dmp == nullptr) return kNoStream;
  putLegend(dmp, sectionId, legend1, legend2);
  putLittleEndian(dmp, elementLength, 1);
  putLittleEndian(dmp, elementCount, 2);
  return Dump_WriteBufferToDmpFile(dmp, data, byteCount, swap);
}

RM_STATUS Dump_WritePortBlockToDmpFile(FILE* dmp, const void* data, uint32_t byteCount, const uint32_t entry[2],
                                       uint32_t swap) {
  traceBlock(__func__, dmp, data, byteCount, swap);
  traceTableEntry(entry);
  if (dmp == nullptr) return kNoStream;
  putLittleEndian(dmp, entry[0] >> 24, 1);
  putLittleEndian(dmp, entry[0], 3);
  putLittleEndian(dmp, entry[1], 4);
  return Dump_WriteBufferToDmpFile(dmp, data, byteCount, swap);
}

RM_STATUS Dump_WritePortStructToDmpFile(FILE* dmp, const void* data, uint32_t byteCount, const uint32_t entry[2],
                                        uint32_t swap) {
  traceBlock(__func__, dmp, data, byteCount, swap);
  traceTableEntry(entry);
  if (dmp == nullptr) return kNoStream;
  putLittleEndian(dmp, entry[0] >> 24, 1);
  putLittleEndian(dmp, entry[0] >> 16, 1);
  putLittleEndian(dmp, entry[0], 2);
  putLittleEndian(dmp, entry[1], 4);
  return Dump_WriteBufferToDmpFile(dmp, data, byteCount, swap);
}

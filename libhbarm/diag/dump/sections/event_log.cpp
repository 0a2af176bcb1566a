// The non-volatile event log of an Ulmar adapter.

#include <hbarm/dump_sections.h>
#include <hbarm/dump_writers.h>
#include <hlk/mailbox.h>

#include <algorithm>

#include "adapter/mailbox/mailbox.h"
#include "base/buffer.h"
#include "diag/dump/records.h"
#include "runtime/log.h"
#include "runtime/tracing/hex_dump.h"

namespace hbarm {
namespace {

constexpr char kLegend[] = "Non-Volatile Log Data";

constexpr int kSizeAttempts = 10;
constexpr uint16_t kUnknownCommand = 0x12;

constexpr size_t kFlagsAt = 7;
constexpr uint8_t kIntoHostBuffer = 0x80;
constexpr size_t kSizeAt = 8;
constexpr size_t kOffsetAt = 8;

constexpr size_t kLargestRead = 4096;
constexpr size_t kBlockSize = 1024;

uint32_t send(uint32_t board, RM_MAILBOX& mailbox) {
  const uint32_t status =
      HLK_IssueMboxWithRetry(board, mailbox.data(), HLK_MBOX_WORDS, /*replyBytes=*/32, /*attempts=*/3, /*delayMs=*/300);
  if (status != HLK_OK) {
    rm_fprintf(LogFp, "\nDump_UlmarNVLog: Mailbox error. hlkStatus=0x%x, mbxStatus=0x%x, mbxCommand=0x%x", status,
               mailbox.mbxStatus(), mailbox.mbxCommand());
  }
  return status;
}

/// Null, or the legend under which the text says why there is no log.
const char* readSize(uint32_t board, uint32_t& size) {
  for (int attempt = 0; attempt < kSizeAttempts; ++attempt) {
    RM_MAILBOX mailbox(MBX_READ_EVENT_LOG_STATUS);
    if (send(board, mailbox) == HLK_OK) {
      size = mailbox.u32(kSizeAt);
      return nullptr;
    }
    const uint16_t refusal = mailbox.mbxStatus();
    if (refusal == kUnknownCommand || refusal == MAILBOX_STATUS_DRIVER_ERROR)
      return "NV Log not supported by the driver";
    if (refusal != MAILBOX_STATUS_BUSY_RETRY && refusal != MAILBOX_STATUS_DRIVER_BUSY) break;
  }
  return "Error in getting NV Log status";
}

bool readPart(uint32_t board, size_t offset, MutableBytes part) {
  RM_MAILBOX mailbox(MBX_READ_EVENT_LOG);
  mailbox.setU8(kFlagsAt, kIntoHostBuffer);
  mailbox.writer(kOffsetAt)
      .le32(static_cast<uint32_t>(offset))
      .le32(static_cast<uint32_t>(part.size()))
      .le64(reinterpret_cast<uintptr_t>(part.data()));
  return send(board, mailbox) == HLK_OK;
}

bool readLog(uint32_t board, MutableBytes log) {
  if (log.size() <= kLargestRead) {
    if (readPart(board, 0, log)) return true;
    rm_fprintf(LogFp, "\nDump_UlmarNVLog: MBX_READ_EVENT_LOG failed. Use 1K approach\n");
  }
  for (size_t offset = 0; offset < log.size(); offset += kBlockSize) {
    const MutableBytes block = log.subspan(offset, std::min(kBlockSize, log.size() - offset));
    if (readPart(board, offset, block)) continue;
    rm_fprintf(LogFp, "\nDump_UlmarNVLog: MBX_READ_EVENT_LOG failed. size=%zu, offset=%zu\n", block.size(), offset);
    return false;
  }
  return true;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS Dump_UlmarNVLog(uint32_t board, FILE* text, FILE* dmp) {
  uint32_t size = 0;
  if (const char* reason = readSize(board, size)) {
    Dump_WriteStringToTxtFile(text, "Non-Volatile Log Dump is not included in the DMP file", kLegend, reason);
    return RM_STATUS_ERROR;
  }
  Buffer log(size);
  if (!log) {
    rm_fprintf(LogFp, "\nDump_UlmarNVLog: Memory allocation error.\n");
    return RM_STATUS_ERROR_MALLOC;
  }
  if (!readLog(board, log.bytes())) return RM_STATUS_ERROR;
  if (logging(LogBit::Dumps)) {
    rm_fprintf(LogFp, "\nDump_UlmarNVLog: MBX_READ_EVENT_LOG successful. LogSize: %d (0x%x)\n", size, size);
    DumpBytesAscii(log.data(), size);
  }
  Dump_WriteStringToTxtFile(text, "Non-Volatile Log Dump is included in the DMP file", kLegend, "");
  return Dump_WriteHostBlockToDmpFile(dmp, log.data(), size, kSectionNonVolatileLog, kLegend, "", 0);
}

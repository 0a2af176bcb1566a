// The memory of an adapter before SLI-4, as far as its firmware's dump table describes it.

#include <hbarm/config_regions.h>
#include <hbarm/dump_sections.h>
#include <hbarm/dump_writers.h>

#include <algorithm>
#include <cstdlib>

#include "adapter/mailbox/mailbox.h"
#include "adapter/mailbox/regions.h"
#include "base/buffer.h"
#include "base/scope_exit.h"
#include "diag/dump/dump_type.h"
#include "diag/dump/sections/section.h"

namespace hbarm {
namespace {

constexpr uint32_t kTablePointerAddress = 0x654;
constexpr uint32_t kMostEntries = 4096;
constexpr uint32_t kReplyBytes = 120;
constexpr size_t kMostBytesAtOnce = 96;

constexpr uint32_t kBadAddress = 0x3E0000;
constexpr uint32_t kIndirect = 0x80000000;
constexpr uint32_t kIndirectAddressBits = 0x01FFFFFF;

struct TableEntry {
  static constexpr uint32_t kFiller = 1;
  static constexpr uint32_t kFirstEnd = 2;
  static constexpr uint32_t kLastEnd = 4;
  static constexpr uint32_t kStructureArray = 0x20;

  uint32_t type() const { return words[0] >> 24; }
  bool endsTable() const { return type() >= kFirstEnd && type() <= kLastEnd; }
  bool describesRegion() const { return type() != kFiller && !endsTable(); }
  uint32_t wordCount() const { return describesRegion() ? 2 : 1; }
  bool isArray() const { return (type() & kStructureArray) != 0; }

  uint32_t regionLength() const {
    if (!isArray()) return words[0] & 0x00FFFFFF;
    const uint32_t count = words[0] & 0xFFFF;
    return (words[0] >> 16 & 0xFF) * (count != 0 ? count : 256);
  }

  uint32_t words[2];
};

class MemoryReader {
 public:
  explicit MemoryReader(uint32_t board) : board_(board) {}

  /// Whole words, kMostBytesAtOnce at most.
  uint32_t read(uint32_t address, MutableBytes bytes) {
    prepare(address, bytes.size());
    return send(bytes);
  }

  /// The same, with a failure logged.
  template <Record T>
  uint32_t fetch(uint32_t address, T& words) {
    return logged(read(address, mutableBytesOf(words)));
  }

  /// The first command of a dump shows whether the adapter answers at all, so the log has all of it.
  uint32_t fetchTraced(uint32_t address, uint32_t& word) {
    prepare(address, sizeof word);
    traceText(LogBit::Dumps, "\n  Issuing 1st MBX Command: ");
    traceParameters();
    const uint32_t status = send(mutableBytesOf(word));
    traceText(LogBit::Dumps, "\nstatus=%x", status);
    traceParameters();
    return logged(status);
  }

  uint16_t mbxStatus() const { return mailbox_.mbxStatus(); }

 private:
  void prepare(uint32_t address, size_t size) {
    mailbox_ = RM_MAILBOX(MBX_DUMP_MEMORY);
    mailbox_.setU8(region_mailbox::kTypeAt, RM_DUMP_TYPE_MEMORY).setU32(region_mailbox::kAddressAt, address);
    mailbox_.setU32(region_mailbox::kCountAt, static_cast<uint32_t>(size / sizeof(uint32_t)));
  }

  uint32_t send(MutableBytes bytes) {
    const uint32_t status = IssueMboxWithRetry(board_, mailbox_, kReplyBytes);
    if (status == RM_STATUS_OK) copyBytes(bytes, mailbox_.bytes(region_mailbox::kDataAt, bytes.size()));
    return status;
  }

  uint32_t logged(uint32_t status) const {
    if (status != RM_STATUS_OK)
      rm_fprintf(LogFp, "\n  mbxCommand=%04x, mbxStatus =%04x", mailbox_.mbxCommand(), mbxStatus());
    return status;
  }

  void traceParameters() const {
    ByteReader parameters = mailbox_.reader(kMailboxParameters);
    for (int index = 0; index < 6; ++index) traceText(LogBit::Dumps, "\n  W%d=%08x", index, parameters.le32());
  }

  uint32_t board_;
  RM_MAILBOX mailbox_;
};

/// Visits every entry with its address, the end entry too. A table that does not end is no table.
template <class Visit>
uint32_t walkTable(MemoryReader& memory, uint32_t address, Visit visit) {
  for (uint32_t count = 0; count < kMostEntries; ++count) {
    TableEntry entry{};
    if (const uint32_t status = memory.fetch(address, entry)) return status;
    visit(address, entry);
    if (entry.endsTable()) return RM_STATUS_OK;
    address += entry.wordCount() * sizeof(uint32_t);
  }
  return RM_STATUS_ERROR_NO_DUMP_TABLE;
}

uint32_t resolveAddress(MemoryReader& memory, TableEntry& entry) {
  if ((entry.words[1] & kIndirect) == 0) return RM_STATUS_OK;
  const uint32_t pointer = entry.words[1] & kIndirectAddressBits;
  traceText(LogBit::Dumps, "\n  Obtaining Indirect Address...");
  const uint32_t status = memory.fetch(pointer, entry.words[1]);
  traceText(LogBit::Dumps, "\n  Dump: Addr=%08x, wc=%08x, status=%08x, w[0]=%08x", pointer, 1, status, entry.words[1]);
  return status;
}

/// A region that cannot be read whole is left out.
uint32_t dumpRegion(MemoryReader& memory, const TableEntry& entry, MutableBytes region, FILE* dmp) {
  for (size_t at = 0; at < region.size(); at += kMostBytesAtOnce) {
    const auto address = static_cast<uint32_t>(entry.words[1] + at);
    if (const uint32_t status =
            memory.read(address, region.subspan(at, std::min(kMostBytesAtOnce, region.size() - at)))) {
      rm_fprintf(LogFp, "\n ERROR: DUMP Cmd (%08x), mbxStatus =%04x", address, memory.mbxStatus());
      return status;
    }
  }
  const auto write = entry.isArray() ? Dump_WritePortStructToDmpFile : Dump_WritePortBlockToDmpFile;
  return write(dmp, region.data(), static_cast<uint32_t>(region.size()), entry.words, 0);
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS Dump_CheckDumpTable(uint32_t board, uint32_t* wordCount) {
  traceDumpEntry();
  MemoryReader memory(board);
  uint32_t table = 0;
  if (const uint32_t status = memory.fetchTraced(kTablePointerAddress, table)) return status;
  traceText(LogBit::Dumps, "\n  DumpTableAddr=%x", table);
  traceText(LogBit::Dumps, "\n  Dump_CheckDumpTable: %s", table == 0 ? "No Dump Table" : "Dump Table OK");
  if (table == 0) return RM_STATUS_ERROR_NO_DUMP_TABLE;
  uint32_t words = 0;
  if (const uint32_t status =
          walkTable(memory, table, [&](uint32_t, const TableEntry& entry) { words += entry.wordCount(); })) {
    return status;
  }
  traceText(LogBit::Dumps, "\n tableSize=%x", words);
  *wordCount = words;
  return RM_STATUS_OK;
}

RM_STATUS Dump_ReadDumpTable(uint32_t board, FILE* text, uint32_t** table) {
  Section listing("HBA Memory Dump", "Dump Table");
  *table = nullptr;
  uint32_t wordCount = 0;
  if (const RM_STATUS status = Dump_CheckDumpTable(board, &wordCount)) return status;
  // The spare end entry holds even if the table has grown since it was counted.
  *table = static_cast<uint32_t*>(std::calloc(wordCount + 1, sizeof(uint32_t)));
  if (*table == nullptr) return RM_STATUS_ERROR_MALLOC;
  std::fill_n(*table, wordCount + 1, TableEntry::kFirstEnd << 24);

  MemoryReader memory(board);
  uint32_t start = 0;
  if (const uint32_t status = memory.fetch(kTablePointerAddress, start)) return status;
  if (start == 0) {
    traceText(LogBit::Dumps, "\n  Dump_ReadDumpTable: No Dump Table");
    return RM_STATUS_ERROR_NO_DUMP_TABLE;
  }
  listing.add("Addr=%08x: w0=%08x", kTablePointerAddress, start);
  ByteWriter copy(mutableBytesAt(*table, wordCount * sizeof(uint32_t)));
  const uint32_t status = walkTable(memory, start, [&](uint32_t address, const TableEntry& entry) {
    copy.put(bytesAt(entry.words, entry.wordCount() * sizeof(uint32_t)));
    listing.add("\n Addr=%08x: w0=%08x", address, entry.words[0]);
    if (entry.describesRegion()) listing.add(", w1=%08x", entry.words[1]);
  });
  return status != RM_STATUS_OK ? status : listing.write(text);
}

RM_STATUS Dump_HbaMemDump(uint32_t board, FILE* dmp, const uint32_t* table) {
  traceDumpEntry();
  MemoryReader memory(board);
  RM_STATUS lastRegion = RM_STATUS_OK;
  for (TableEntry entry{{*table++}}; !entry.endsTable(); entry = {{*table++}}) {
    if (!entry.describesRegion()) continue;
    entry.words[1] = *table++;
    traceText(LogBit::Dumps, "\nDump Table Entry: w0=%08x, w1=%08x", entry.words[0], entry.words[1]);
    if (entry.words[1] == kBadAddress) {
      traceText(LogBit::Dumps, "\n  Skipping bad address...");
      continue;
    }
    if (const uint32_t status = resolveAddress(memory, entry)) return status;
    Buffer region(entry.regionLength() / sizeof(uint32_t) * sizeof(uint32_t));
    if (!region) return RM_STATUS_ERROR_MALLOC;
    lastRegion = dumpRegion(memory, entry, region.bytes(), dmp);
  }
  return lastRegion;
}

RM_STATUS Dump_HbaDump(uint32_t board, FILE* text, FILE* dmp) {
  traceDumpEntry();
  if (debugging(DebugBit::SkipAdapterDump)) return RM_STATUS_OK;
  uint32_t* table = nullptr;
  const ScopeExit release([&table] { std::free(table); });
  if (const RM_STATUS status = Dump_ReadDumpTable(board, text, &table)) return status;
  return dmp != nullptr ? Dump_HbaMemDump(board, dmp, table) : RM_STATUS_ERROR;
}

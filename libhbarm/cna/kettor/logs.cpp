#include "cna/kettor/logs.h"

#include <algorithm>

#include "base/text.h"

namespace hbarm {
namespace {

std::string ringText(Bytes ring, size_t entries, size_t entrySize, size_t head) {
  if (entrySize == 0) return {};
  entries = std::min(entries, ring.size() / entrySize);
  head = std::min(head, entries);

  std::string text;
  const auto list = [&](size_t from, size_t to) {
    for (size_t index = from; index < to; ++index) {
      text += formatText("\n%3zu: ", index);
      text += ByteReader(ring, index * entrySize).text(entrySize);
    }
  };
  const bool wrapped = head < entries && ring[head * entrySize] != 0;
  if (wrapped) list(head, entries);
  list(0, head);
  return text;
}

}  // namespace

Buffer roomForLogList(const RM_KETTOR_CONFIG& config) {
  // The ASIC states the size, but its 16-bit count names no more descriptors than these: room beyond them would never
  // be read, and a wrong size would otherwise have us ask for gigabytes.
  constexpr size_t kLongestList = sizeof(KettorLogHead) + size_t{UINT16_MAX} * sizeof(KettorLogDescriptor);
  return Buffer(std::min(sizeof(KettorLogHead) + size_t{config.LogConfigSize}, kLongestList));
}

Buffer roomForLog(const KettorLogDescriptor& log) {
  return Buffer(sizeof(KettorLogHead) + size_t{log.entries} * log.entrySize);
}

std::vector<KettorLogDescriptor> logsListedIn(Bytes logList) {
  ByteReader in(logList);
  const size_t count = in.read<KettorLogHead>().value;
  std::vector<KettorLogDescriptor> logs;
  while (logs.size() < count && in.remaining() >= sizeof(KettorLogDescriptor)) {
    logs.push_back(in.read<KettorLogDescriptor>());
  }
  return logs;
}

std::string logEntriesText(const KettorLogDescriptor& log, Bytes reply) {
  ByteReader in(reply);
  const auto head = in.read<KettorLogHead>();
  return ringText(in.rest(), log.entries, log.entrySize, head.value);
}

std::string panicEntriesText(Bytes reply) {
  ByteReader in(reply);
  const auto panic = in.read<RM_KETTOR_PANIC_LOG>();
  return ringText(in.rest(), panic.NumEntries, panic.EntrySize, panic.HeadEntry);
}

}  // namespace hbarm

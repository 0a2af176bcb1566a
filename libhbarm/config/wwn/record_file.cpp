// The file through which a pending change outlives the process, and by which its activation or loss is noticed.
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "config/wwn/manager.h"
#include "runtime/files.h"

namespace hbarm {
namespace {

IOBuffer recordBuffer() {
  constexpr int32_t kFieldLimit = 25;
  constexpr int32_t kCapacity = 4096;
  IOBuffer buffer(kFieldLimit, kCapacity);
  CCvnWWN::initBuffer(&buffer);
  return buffer;
}

/// The adapter has forgotten volatile names that were written before this process began.
bool lostVolatileChange(const CCvnWWN& live, const CCvnWWN& stored) {
  return live.IsVolatileSupported() && live.volatileNames() == live.nonVolatileNames() &&
         live.GetPendingConfigFlag() == PendingChange::None && stored.GetPendingConfigFlag() == PendingChange::Volatile;
}

/// The record as the file holds it; none when it cannot be packed.
std::optional<std::string> fileText(const CCvnWWN& record, IOBuffer* buffer) {
  std::ostringstream text;
  if (!record.pack(buffer) || !buffer->write(text)) return std::nullopt;
  return text.str();
}

}  // namespace

bool CCvnWWNMgmt::WriteExecute(const CCvnWWN* live, IOBuffer* buffer, uint32_t count, const Write& how) {
  const char* failure = "[WriteExecute] Failed to do buff->write(outFile)";
  bool merged = false;
  std::vector<Unsaved> owed;
  const auto merge = [&](std::string_view text) -> std::optional<std::string> {
    {
      const std::lock_guard guard(m_lock);
      owed.assign(unsavedBoards_.begin(), unsavedBoards_.begin() + count);
    }
    std::vector<CCvnWWN> onFile(count);
    const uint32_t read = readRecords(text, onFile.data(), buffer, count, how.quiet);
    std::ostringstream contents;
    for (uint32_t i = 0; i < count; ++i) {
      // Other agents write the file too: a board that this one has not changed keeps what they wrote for it.
      const bool fileHoldsNothing = i >= read || onFile[i].GetBoardNumber() == RM_NO_BOARD;
      const bool stillAsFound =
          owed[i].clearedFileRecord && !fileHoldsNothing && fileText(onFile[i], buffer) == owed[i].clearedFileRecord;
      const bool ours = live[i].GetBoardNumber() != RM_NO_BOARD &&
                        (how.changed == i || owed[i].changed || stillAsFound || fileHoldsNothing);
      if (!(ours ? live[i] : onFile[i]).pack(buffer)) {
        failure = "[WriteExecute] Failed to do CvnWwnArray[i].pack(buff)";
        return std::nullopt;
      }
      if (!buffer->write(contents)) return std::nullopt;
    }
    merged = true;
    return contents.str();
  };
  if (!changeSharedFile(SharedFile{.path = m_dataFilePath, .givesUp = how.givesUp}, merge) || !merged) {
    note("%s", failure);
    return false;
  }
  // What was owed is paid; a debt that came meanwhile is not.
  const std::lock_guard guard(m_lock);
  for (uint32_t i = 0; i < count; ++i) {
    if (unsavedBoards_[i] == owed[i]) unsavedBoards_[i] = {};
  }
  return true;
}

void CCvnWWNMgmt::ReadExecute(CCvnWWN* target, IOBuffer* buffer, uint32_t count) {
  readRecords(readWholeFile(m_dataFilePath).value_or(""), target, buffer, count, /*quiet=*/false);
}

uint32_t CCvnWWNMgmt::readRecords(std::string_view text, CCvnWWN* target, IOBuffer* buffer, uint32_t count,
                                  bool quiet) const {
  std::istringstream contents{std::string(text)};
  for (uint32_t j = 0; j < count; ++j) {
    if (!buffer->read(contents)) {
      if (!quiet) note("[ReadExecute] Failed to do buff->read(inFile)");
      return j;
    }
    if (!target[j].unpack(buffer)) {
      if (!quiet) note("[ReadExecute] Failed to do CvnWwnArray[j].unpack(buff)");
      return j;
    }
  }
  return count;
}

bool CCvnWWNMgmt::store(const CCvnWWN* live, const Write& how) {
  IOBuffer buffer = recordBuffer();
  return WriteExecute(live, &buffer, m_numBoards, how);
}

bool CCvnWWNMgmt::synchronize(uint32_t position, CCvnWWN* live, CCvnWWN* stored) {
  CCvnWWN& now = live[position];
  const CCvnWWN& before = stored[position];
  const bool samePort = now == before;

  if (samePort && lostVolatileChange(now, before)) {
    now.setPendingChange(PendingChange::None, {});
    // Written down with the next write, so that no later process finds the loss again.
    IOBuffer buffer = recordBuffer();
    unsavedBoards_[position] = {.clearedFileRecord = fileText(before, &buffer)};
    note("[Resync] Non-Volalatile = Running WWNs (cold reboot detected. Configured Volatile WWN lost!). Board %u",
         now.GetBoardNumber());
    return false;
  }
  if (now.currentNames() == before.configuredNames()) {
    now.setPendingChange(PendingChange::None, {});
    IOBuffer buffer = recordBuffer();
    unsavedBoards_[position] = {.clearedFileRecord = fileText(before, &buffer)};
    if (samePort) note("[Resync] Configured = Running WWNs (activation detected). Board %u", now.GetBoardNumber());
    return true;
  }
  if (samePort) {
    if (before.GetPendingConfigFlag() != PendingChange::None) {
      now.setPendingChange(before.GetPendingConfigFlag(), before.configuredNames());
    }
    // Until the reboot, the names to report and to restore are those from before the change.
    if (now.configuredNames() != before.nonVolatileNames()) now.setNonVolatileNames(before.nonVolatileNames());
  }
  return false;
}

void CCvnWWNMgmt::Resync(CCvnWWN* live, bool single, const HBA_NAME* wwpn) {
  bool activated = false;
  {
    const std::lock_guard guard(m_lock);
    if (ThreadsTerminated()) return;
    std::vector<CCvnWWN> stored(m_numBoards);
    IOBuffer buffer = recordBuffer();
    ReadExecute(stored.data(), &buffer, m_numBoards);
    for (uint32_t i = 0; i < m_numBoards; ++i) {
      const bool wanted = single ? live[i].GetWWPN() == *wwpn : live[i].GetBoardNumber() != RM_NO_BOARD;
      if (wanted && synchronize(i, live, stored.data())) activated = true;
    }
  }
  // A reader does not wait for a writer, which may be stopped.
  if (activated) store(live, {.givesUp = atOnce, .quiet = true});
}

}  // namespace hbarm

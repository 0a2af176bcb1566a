// The file through which a pending change outlives the process, and by which its activation or loss is noticed.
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

}  // namespace

void CCvnWWNMgmt::WriteExecute(const CCvnWWN* source, IOBuffer* buffer, uint32_t count) {
  std::ostringstream contents;
  bool written = true;
  for (const CCvnWWN& record : std::span(source, count)) {
    if (!record.pack(buffer)) return note("[WriteExecute] Failed to do CvnWwnArray[i].pack(buff)");
    written = written && buffer->write(contents);
  }
  if (!written || !replaceFile(m_dataFilePath, contents.str()))
    note("[WriteExecute] Failed to do buff->write(outFile)");
}

void CCvnWWNMgmt::ReadExecute(CCvnWWN* target, IOBuffer* buffer, uint32_t count) {
  std::istringstream contents(readWholeFile(m_dataFilePath).value_or(""));
  for (CCvnWWN& record : std::span(target, count)) {
    if (!buffer->read(contents)) return note("[ReadExecute] Failed to do buff->read(inFile)");
    if (!record.unpack(buffer)) return note("[ReadExecute] Failed to do CvnWwnArray[j].unpack(buff)");
  }
}

/// A board that is not set up yet keeps what the file holds for it.
void CCvnWWNMgmt::store(const CCvnWWN* live, CCvnWWN* stored) {
  IOBuffer buffer = recordBuffer();
  for (uint32_t i = 0; i < m_numBoards; ++i) {
    if (live[i].GetBoardNumber() == RM_NO_BOARD) continue;
    // Through the buffer, because an assignment would also read the hand-over fields, which have another lock.
    live[i].pack(&buffer);
    buffer.clearBuffer();
    stored[i].unpack(&buffer);
  }
  WriteExecute(stored, &buffer, m_numBoards);
}

void CCvnWWNMgmt::synchronize(uint32_t position, CCvnWWN* live, CCvnWWN* stored) {
  CCvnWWN& now = live[position];
  const CCvnWWN& before = stored[position];
  const bool samePort = now == before;

  if (samePort && lostVolatileChange(now, before)) {
    now.setPendingChange(PendingChange::None, {});
    note("[Resync] Non-Volalatile = Running WWNs (cold reboot detected. Configured Volatile WWN lost!). Board %u",
         now.GetBoardNumber());
  } else if (now.currentNames() == before.configuredNames()) {
    now.setPendingChange(PendingChange::None, {});
    store(live, stored);
    if (samePort) note("[Resync] Configured = Running WWNs (activation detected). Board %u", now.GetBoardNumber());
  } else if (samePort) {
    if (before.GetPendingConfigFlag() != PendingChange::None) {
      now.setPendingChange(before.GetPendingConfigFlag(), before.configuredNames());
    }
    // Until the reboot, the names to report and to restore are those from before the change.
    if (now.configuredNames() != before.nonVolatileNames()) now.setNonVolatileNames(before.nonVolatileNames());
  }
}

void CCvnWWNMgmt::Resync(CCvnWWN* live, SyncMode mode, bool single, const HBA_NAME* wwpn) {
  const std::lock_guard guard(m_lock);
  // A change that has reached the adapter is written down even while the workers are stopping.
  if (mode == SyncMode::Synchronize && ThreadsTerminated()) return;
  std::vector<CCvnWWN> stored(m_numBoards);
  IOBuffer buffer = recordBuffer();
  ReadExecute(stored.data(), &buffer, m_numBoards);

  if (mode == SyncMode::Write) {
    store(live, stored.data());
    logRecords("Write objects to file. (after a name change or restore). Time: " + LogFile::todayDate());
    return;
  }
  for (uint32_t i = 0; i < m_numBoards; ++i) {
    const bool wanted = single ? live[i].GetWWPN() == *wwpn : live[i].GetBoardNumber() != RM_NO_BOARD;
    if (wanted) synchronize(i, live, stored.data());
  }
}

}  // namespace hbarm

// The file through which a pending change outlives the process, and by which its activation or loss is noticed.
#include <hlk/status.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "adapter/port_names.h"
#include "config/wwn/manager.h"
#include "runtime/files/flocks.h"
#include "runtime/files/shared_files.h"
#include "runtime/files/whole_files.h"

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

/// A record from its text in the file; false when that is not whole.
bool readText(const std::string& text, CCvnWWN& record, IOBuffer* buffer) {
  std::istringstream in(text);
  return buffer->read(in) && record.unpack(buffer);
}

}  // namespace

CCvnWWNMgmt::Stored CCvnWWNMgmt::WriteExecute(const CCvnWWN* live, IOBuffer* buffer, uint32_t count, const Write& how) {
  std::vector<Unsaved> owed;
  Stored stored;
  const auto merge = [&](std::string_view text) {
    {
      const std::lock_guard guard(m_lock);
      owed.assign(unsavedBoards_.begin(), unsavedBoards_.begin() + count);
    }
    std::vector<CCvnWWN> onFile(count);
    const uint32_t read = readRecords(text, onFile.data(), buffer, count, how.quiet);
    std::string contents;
    for (uint32_t i = 0; i < count; ++i) {
      const bool setUp = live[i].GetBoardNumber() != RM_NO_BOARD;
      const bool fileHoldsNothing = i >= read || onFile[i].GetBoardNumber() == RM_NO_BOARD;
      // What the file is to hold for the board, none for this process's record. Other agents write the file too: a
      // board keeps what they wrote for it, unless this process owes it another record.
      std::optional<std::string> kept = fileText(onFile[i], buffer);
      if (setUp && owed[i].isOwedFor(kept)) {
        kept = owed[i].replacement;
      } else if (setUp && fileHoldsNothing) {
        kept.reset();
      }
      if (setUp && how.changed == i) {
        stored.displaced = std::exchange(kept, std::nullopt);
      }
      const std::optional<std::string> record = kept ? kept : fileText(live[i], buffer);
      if (!record) {
        note("[WriteExecute] Failed to do CvnWwnArray[i].pack(buff)");
        return FileEdit::fail();
      }
      if (how.changed == i) stored.written = *record;
      contents += *record;
    }
    return FileEdit::replace(std::move(contents));
  };
  stored.result =
      changeSharedFile(SharedFile{.path = m_dataFilePath, .givesUp = how.givesUp}, FileChange::remadeEachPass(merge));
  using enum ChangeResult::End;
  // The merge has said what failed in it, and a lock that is busy is the caller's to judge.
  if (stored.result.end == Failed || stored.result.end == Busy) return stored;
  if (!stored) {
    note("%s", kNotWritten);
    return stored;
  }
  // What was owed is paid; a debt that came meanwhile is not.
  const std::lock_guard guard(m_lock);
  for (uint32_t i = 0; i < count; ++i) {
    if (unsavedBoards_[i] == owed[i]) unsavedBoards_[i] = {};
  }
  return stored;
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

CCvnWWNMgmt::Stored CCvnWWNMgmt::store(const CCvnWWN* live, const Write& how) {
  IOBuffer buffer = recordBuffer();
  return WriteExecute(live, &buffer, m_numBoards, how);
}

// Every change holds its port's lock from its record to the end of its adapter command, so a change is asked of the
// adapter only while that lock is free, and it stays held until the file is written: a change under way is then not
// taken for one that never got there, and none begins meanwhile.
std::optional<CCvnWWNMgmt::AdapterHolds> CCvnWWNMgmt::askAdapter(const CCvnWWN& live, const CCvnWWN& stored,
                                                                 bool justRead, std::vector<HeldLock>& ports) {
  const PendingChange pending = stored.GetPendingConfigFlag();
  if (pending != PendingChange::Volatile && pending != PendingChange::NonVolatile) return std::nullopt;
  const NamePair expected = stored.configuredNames();
  // The names that the set-up has just read show most changes on the adapter without asking again.
  const bool seen = pending == PendingChange::Volatile
                        ? live.IsVolatileValid() && live.volatileNames() == expected
                        : live.IsNonVolatileValid() && live.nonVolatileNames() == expected;
  if (justRead && seen) return std::nullopt;
  const uint32_t board = live.GetBoardNumber();
  FreePortLock port(board);
  if (!port) return std::nullopt;
  AdapterHolds holds{.kind = pending, .expected = expected};
  const bool heldRead = ReadAdapterWWN(board, CVN_READ_WWN_VOLATILE, holds.held.wwpn, holds.held.wwnn) == HLK_OK;
  const bool storedRead =
      ReadAdapterWWN(board, CVN_READ_WWN_NON_VOLATILE, holds.stored.wwpn, holds.stored.wwnn) == HLK_OK;
  // Without the names of the change's own kind nothing is known; without the others, only that it is not there.
  if (!(pending == PendingChange::Volatile ? heldRead : storedRead)) return std::nullopt;
  holds.whole = heldRead && storedRead;
  ports.push_back(std::move(port));
  return holds;
}

bool CCvnWWNMgmt::AdapterHolds::lacks(const CCvnWWN& stored) const {
  if (stored.GetPendingConfigFlag() != kind || stored.configuredNames() != expected) return false;
  return (kind == PendingChange::Volatile ? held : this->stored) != expected;
}

std::optional<CCvnWWNMgmt::FoundChange> CCvnWWNMgmt::AdapterHolds::pendingBeside(const NamePair& running) const {
  if (!whole || held == running) return std::nullopt;
  // A volatile pair that it does not run yet, or else stored names.
  const bool isVolatile = held != stored;
  FoundChange found{.kind = isVolatile ? PendingChange::Volatile : PendingChange::NonVolatile,
                    .names = held,
                    .before = isVolatile ? stored : running};
  if (!CCvnWWN::CheckFormat(found.names.wwpn, found.names.wwnn)) return std::nullopt;
  return found;
}

CCvnWWNMgmt::Cleared CCvnWWNMgmt::synchronize(uint32_t position, CCvnWWN* live, const CCvnWWN* stored,
                                              const std::optional<AdapterHolds>& adapter) {
  CCvnWWN& now = live[position];
  const CCvnWWN& before = stored[position];
  const bool samePort = now == before;

  if (samePort && lostVolatileChange(now, before)) {
    now.setPendingChange(PendingChange::None, {});
    note("[Resync] Non-Volalatile = Running WWNs (cold reboot detected. Configured Volatile WWN lost!). Board %u",
         now.GetBoardNumber());
    return Cleared::ForTheNextWrite;
  }
  if (now.currentNames() == before.configuredNames()) {
    now.setPendingChange(PendingChange::None, {});
    if (samePort) note("[Resync] Configured = Running WWNs (activation detected). Board %u", now.GetBoardNumber());
    return Cleared::ForAWriteNow;
  }
  if (!samePort) return Cleared::No;
  // A change that never reached the adapter (its process ended first, or its put-back was lost), or that another tool
  // has overwritten, would otherwise be reported as pending for good, across cold boots too. What the adapter holds
  // instead is what the next boot runs, so that is the pending change, where it differs from the running names: the
  // record that a refused change displaced may have lived only in the memory of its process.
  if (adapter && adapter->lacks(before)) {
    if (const auto found = adapter->pendingBeside(now.currentNames())) {
      now.setPendingChange(found->kind, found->names);
      now.setNonVolatileNames(found->before);
      note("[Resync] Configured WWNs not on the adapter (the adapter's own names recorded as pending). Board %u",
           now.GetBoardNumber());
    } else {
      now.setPendingChange(PendingChange::None, {});
      note("[Resync] Configured WWNs not on the adapter (pending change dropped). Board %u", now.GetBoardNumber());
    }
    return Cleared::ForAWriteNow;
  }
  // What another process has written, or dropped, since this one set the board up.
  now.setPendingChange(before.GetPendingConfigFlag(), before.configuredNames());
  // Until the reboot, the names to report and to restore are those from before the change.
  if (now.configuredNames() != before.nonVolatileNames()) now.setNonVolatileNames(before.nonVolatileNames());
  return Cleared::No;
}

void CCvnWWNMgmt::Resync(CCvnWWN* live, bool single, const HBA_NAME* wwpn, bool justRead) {
  if (ThreadsTerminated()) return;
  const auto wanted = [&](uint32_t i) {
    return single ? live[i].GetWWPN() == *wwpn : live[i].GetBoardNumber() != RM_NO_BOARD;
  };
  // The adapters are asked before m_lock is taken, so that no write of the file waits for an adapter command. The
  // ports stay held until the file is written, which keeps the changes of those boards off meanwhile.
  std::vector<HeldLock> ports;
  std::vector<std::optional<AdapterHolds>> adapters(m_numBoards);
  {
    std::vector<CCvnWWN> stored(m_numBoards);
    IOBuffer buffer = recordBuffer();
    readRecords(readWholeFile(m_dataFilePath).value_or(""), stored.data(), &buffer, m_numBoards, /*quiet=*/true);
    for (uint32_t i = 0; i < m_numBoards; ++i) {
      if (wanted(i) && live[i] == stored[i]) adapters[i] = askAdapter(live[i], stored[i], justRead, ports);
    }
  }
  bool writesNow = false;
  {
    const std::lock_guard guard(m_lock);
    if (ThreadsTerminated()) return;
    std::vector<CCvnWWN> stored(m_numBoards);
    IOBuffer buffer = recordBuffer();
    ReadExecute(stored.data(), &buffer, m_numBoards);
    std::vector<std::optional<std::string>> onFile(m_numBoards);
    for (uint32_t i = 0; i < m_numBoards; ++i) {
      onFile[i] = fileText(stored[i], &buffer);
      const Unsaved& owed = unsavedBoards_[i];
      if (!owed.isOwedFor(onFile[i])) continue;
      // What the next write puts there in its place is what this process goes by.
      if (!owed.replacement || !readText(*owed.replacement, stored[i], &buffer)) stored[i] = live[i];
    }
    for (uint32_t i = 0; i < m_numBoards; ++i) {
      const Cleared cleared = wanted(i) ? synchronize(i, live, stored.data(), adapters[i]) : Cleared::No;
      if (cleared == Cleared::No) continue;
      // Written down with a write, so that no later process finds the change again.
      unsavedBoards_[i] = {.found = onFile[i]};
      writesNow |= cleared == Cleared::ForAWriteNow;
    }
  }
  // A reader does not wait for a writer, which may be stopped.
  if (writesNow) store(live, {.givesUp = atOnce, .quiet = true});
}

}  // namespace hbarm

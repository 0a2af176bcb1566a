// The file-system calls of a process, counted, and one of them made to fail as a full or broken disk would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test {

/// As many calls as there are: a disk that has broken for good.
inline constexpr size_t kEveryLaterCall = SIZE_MAX;

/// While one lives, the opens (open and openat), reads, writes, fsyncs, renames, flocks, fchowns, fchmods and
/// fsetxattrs that any thread makes are counted from 1, in the order in which they are made, and `count` calls from the
/// `failing`-th on fail (none with 0): a write with ENOSPC, a flock with ENOLCK, an fsetxattr with EOPNOTSUPP, the
/// others with EIO. The libraries' workers make file calls too, so the count is only repeatable while no thread but the
/// one whose calls are meant makes any.
class FileFault {
 public:
  explicit FileFault(size_t failing = 0, size_t count = 1);
  ~FileFault();
  FileFault(const FileFault&) = delete;
  FileFault& operator=(const FileFault&) = delete;

  /// Those made so far.
  size_t calls() const;
  /// What reaches the disk, in order: "rename TO" for each rename, "fsync PATH" for each file or folder synchronised.
  std::vector<std::string> durableSteps() const;
  /// How many calls had been made when the first of those steps was, itself included; 0 when none was.
  size_t callsUntil(const std::string& step) const;
};

/// While one lives, the same calls are counted as under a FileFault, none fails, and `before` is asked just before
/// each of them, with the call's name ("open", "write", "fsync", "rename", ...), the path it names (the file of a
/// descriptor, the target of a rename, the file that an open in a folder or through a descriptor's entry in /proc
/// names) and the call's number. Every open counts, open(2) and openat(2) alike; one with O_PATH, which only finds a
/// file, is "open O_PATH". What `before` does is not counted. It is asked before each unlink and stat too, each
/// renameat2 ("rename"), by which a name is moved aside to be removed or put back, and each link ("link"), with the
/// name that it moves or links to: none of them is counted, and each gets the number of the last counted call.
class BeforeFileCalls {
 public:
  using Hook = std::function<void(std::string_view call, const std::string& path, size_t number)>;
  explicit BeforeFileCalls(Hook before);
  ~BeforeFileCalls();
  BeforeFileCalls(const BeforeFileCalls&) = delete;
  BeforeFileCalls& operator=(const BeforeFileCalls&) = delete;

  size_t calls() const;
};

/// While one lives, the looks at an open file that the others do not count, since the libraries make so many of them,
/// fail with EIO where `fails` answers true, as on a broken disk: fstat ("fstat"), and the extended-attribute calls
/// "fgetxattr" and "fremovexattr". It is asked with the call's name and the file's path, before each such call of any
/// thread; a look that it makes itself is not asked about.
class FailingLooks {
 public:
  using Rule = std::function<bool(std::string_view call, const std::string& path)>;
  explicit FailingLooks(Rule fails);
  ~FailingLooks();
  FailingLooks(const FailingLooks&) = delete;
  FailingLooks& operator=(const FailingLooks&) = delete;
};

/// While one lives, renameat2 refuses RENAME_NOREPLACE with `error` and renames nothing: EINVAL, as a file system
/// that cannot rename without replacing does, or ENOSYS, as a kernel without renameat2.
class NoReplaceRefused {
 public:
  explicit NoReplaceRefused(int error);
  ~NoReplaceRefused();
  NoReplaceRefused(const NoReplaceRefused&) = delete;
  NoReplaceRefused& operator=(const NoReplaceRefused&) = delete;
};

/// While one lives, every fsync does nothing and answers EINVAL, as on a file system that has nothing to synchronise.
class NothingToSynchronise {
 public:
  NothingToSynchronise();
  ~NothingToSynchronise();
  NothingToSynchronise(const NothingToSynchronise&) = delete;
  NothingToSynchronise& operator=(const NothingToSynchronise&) = delete;
};

/// While one lives, getrandom fills what it is asked for with the bytes of `bits`, over and over, as a source that
/// anyone could foresee would: what the libraries name by random bits then has a name known beforehand.
class FixedRandomBits {
 public:
  explicit FixedRandomBits(uint64_t bits);
  ~FixedRandomBits();
  FixedRandomBits(const FixedRandomBits&) = delete;
  FixedRandomBits& operator=(const FixedRandomBits&) = delete;
};

}  // namespace test

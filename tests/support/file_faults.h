// The file-system calls of a process, counted, and one of them made to fail as a full or broken disk would.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace test {

/// While one lives, the opens (open), reads, writes, fsyncs, renames, flocks, fchowns and fchmods that any thread
/// makes are counted from 1, in the order in which they are made, and the `failing`-th fails (none with 0): a write
/// with ENOSPC, a flock with ENOLCK, the others with EIO. The libraries' workers make file calls too, so the count is
/// only repeatable while no thread but the one whose calls are meant makes any.
class FileFault {
 public:
  explicit FileFault(size_t failing = 0);
  ~FileFault();
  FileFault(const FileFault&) = delete;
  FileFault& operator=(const FileFault&) = delete;

  /// Those made so far.
  size_t calls() const;
  /// What reaches the disk, in order: "rename TO" for each rename, "fsync PATH" for each file or folder synchronised.
  std::vector<std::string> durableSteps() const;
};

}  // namespace test

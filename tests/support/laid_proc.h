// A /proc that a test lays out in a folder of its own and mounts over the real one, in a child process with a mount
// namespace of its own: what the libraries find there of processes, their threads and their descriptors is what the
// test laid, entries that cannot be read included, where the host's own /proc shows root everything.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace test {

/// A task's status as /proc shows it: its four user ids, its four group ids and its other groups.
std::string taskStatus(uid_t user, gid_t group, const std::vector<gid_t>& others = {});

class LaidProc {
 public:
  /// Empty, in `folder`, but for `self`, which names `self`, and ns_last_pid, which names it too.
  explicit LaidProc(pid_t self, std::string folder = "/tmp/laid-proc");

  /// A thread `task` of `process`, whose status holds `status`; the first of a process gives it its stat too, which
  /// shows it begun at 1000 + `process`. Laid again, it shows the ids of `status` from then on.
  void task(pid_t process, pid_t task, const std::string& status);
  /// A descriptor `number` of the task, which leads to `file`; where `holds`, a flock of the file is held through it.
  /// One of that number that the task had already is replaced, as by dup2.
  void descriptor(pid_t process, pid_t task, int number, const std::string& file, bool holds);
  /// The process ends: its entry goes. It is moved out of sight rather than removed, so that a process laid later
  /// under its number gets an entry of another inode, as in the kernel's own /proc.
  void end(pid_t process);
  /// The start that the process's stat shows, as one that got the number of an ended process shows its own.
  void startIs(pid_t process, unsigned long start);
  /// Makes an entry below the folder, such as "PID/task", one that nobody but a holder of the right to pass by every
  /// file's mode may read.
  void unreadable(const std::string& entry);
  /// A descriptor whose file cannot be looked at, since the way to it passes a folder that nobody may search.
  void hiddenDescriptor(pid_t process, pid_t task, int number);
  void lastMade(pid_t process);
  /// The number that `self` names: that of the process that reads it, or another's, as in a /proc of another PID
  /// namespace.
  void selfIs(pid_t process);
  std::string path(const std::string& entry) const { return folder_ + "/" + entry; }

  /// Mounts it over /proc for this process alone, which then reads unreadable entries as a process without root's
  /// right to pass by a file's mode does. For a ChildProcess only: false where it cannot.
  bool mountAndLookAsAnyone() const;

 private:
  std::string folder_;
  unsigned ended_ = 0;
};

}  // namespace test

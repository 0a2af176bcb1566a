/*
 * Finds a management daemon by reading /proc afresh on each call. The two public functions
 * describe their daemon in a Scan, findDaemon walks the process directories, and daemonAt checks
 * one of them; the first match ends the walk.
 */
#include "runtime/registry/daemons.h"

#include <dirent.h>

#include <cerrno>
#include <climits>
#include <optional>

#include "base/file.h"
#include "base/text.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

constexpr char kServerName[] = "cvnrmsd";
constexpr char kZariName[] = "zari2d";
constexpr pid_t kInit = 1;

struct Scan {
  const char* operation;
  const char* daemon;
  bool reportsUnreadable;
};

struct CloseDirectory {
  void operator()(DIR* directory) const { closedir(directory); }
};

/// The process's id when it is the daemon itself, and not one of its children.
std::optional<pid_t> daemonAt(const char* entry, const Scan& scan) {
  char path[PATH_MAX];
  formatInto(path, "/proc/%s/stat", entry);
  const Stream file = openStream(path, "r");
  if (!file) {
    // A process may end between the directory read and this open, so a missing file is not logged.
    if (errno != ENOENT) rm_fprintf(LogFp, "\n%s: ERROR: fopen of %s errno = %d", scan.operation, path, errno);
    return std::nullopt;
  }
  pid_t pid = 0;
  char command[256] = {};
  char state = 0;
  pid_t parent = 0;
  // A line such as "812 (zari2d) S 1" gives pid 812, the command, the state and parent 1. One
  // field is enough to go on, because a parent that was not read stays 0 and fails the test for
  // init below.
  if (std::fscanf(file.get(), "%d (%255[^)]) %c %d", &pid, command, &state, &parent) < 1) {
    if (scan.reportsUnreadable) {
      rm_fprintf(LogFp, "\n%s: ERROR: fscanf of file %s errno = %d", scan.operation, path, errno);
    }
    return std::nullopt;
  }
  return parent == kInit && textOf(command) == scan.daemon ? std::optional(pid) : std::nullopt;
}

pid_t findDaemon(const Scan& scan) {
  const std::unique_ptr<DIR, CloseDirectory> processes(opendir("/proc"));
  // An unreadable /proc gives the same 0 as a daemon that is not running.
  if (!processes) return 0;
  while (const dirent* entry = readdir(processes.get())) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    if (const auto pid = daemonAt(entry->d_name, scan)) return *pid;
  }
  return 0;
}

}  // namespace

pid_t GetRmServerPid() {
  const pid_t pid = findDaemon({.operation = __func__, .daemon = kServerName, .reportsUnreadable = true});
  if (pid == 0) rm_fprintf(LogFp, "\nGetRmServerPid: ERROR: No %s parent process found!", kServerName);
  return pid;
}

pid_t GetZariPid() {
  const pid_t pid = findDaemon({.operation = __func__, .daemon = kZariName, .reportsUnreadable = false});
  if (pid == 0) {
    traceText(LogBit::Errors, "\nGetZariPid: ERROR: No %s process found!", kZariName);
  } else {
    trace(LogBit::Errors, "GetZariPid succeeded. ZariPid=%d", pid);
  }
  return pid;
}

}  // namespace hbarm

/*
 * Leaves a volume nearly full, or a process killed partway through its writes, by running it under
 * ptrace and comparing the folder's contents at each stop.
 */
#include "mishaps.h"

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <utility>

#include "support/host_files.h"

namespace test {
namespace {

std::map<std::string, std::string> contentsOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_symlink() && entry.is_regular_file()) files[entry.path()] = readFile(entry.path());
  }
  return files;
}

}  // namespace

void leaveRoom(const std::string& volume, size_t pages) {
  const std::string reserved = volume + "/reserved";
  std::filesystem::remove(volume + "/filler");
  // The reserve is written before the filler takes the rest, so that removing it frees its pages:
  // for 2 pages, 8192 bytes.
  writeFile(reserved, std::string(pages * kPage, 'x'));
  fillVolume(volume);
  std::filesystem::remove(reserved);
}

bool killAfterChange(size_t n, const std::string& folder, const std::function<void()>& work) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(EXIT_FAILURE);
    // Stops before the work begins, so that the first snapshot precedes its changes.
    raise(SIGSTOP);
    work();
    _exit(EXIT_SUCCESS);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
    throw std::runtime_error("No child process could be traced.");
  }

  auto files = contentsOf(folder);
  for (size_t changes = 0; changes < n;) {
    // The child stops at each system call's entry and return, so a change is seen before the next
    // call runs. Creating an empty file is one change and writing to it another; rewriting the
    // same bytes is none.
    ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) return false;
    if (!WIFSTOPPED(status) || WSTOPSIG(status) != SIGTRAP) throw std::runtime_error("The child process has crashed.");
    const auto before = std::exchange(files, contentsOf(folder));
    if (files != before) ++changes;
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return true;
}

}  // namespace test

/*
 * Lays out, as plain folders, files and links, the entries of a /proc that a test wants read, then
 * binds that folder over the real one. The constructor empties the folder and lays `self` and
 * ns_last_pid. A task must be laid before its descriptors, since that makes the fd and fdinfo
 * folders they go into.
 */
#include "support/laid_proc.h"

#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

#include "support/host_files.h"

namespace test {
namespace {

namespace fs = std::filesystem;

// The Uid and Gid lines carry the real, effective, saved and file-system id in turn: 1000 becomes
// 1000 four times, parted by tabs.
std::string fourTimes(unsigned id) {
  const std::string one = std::to_string(id);
  return one + "\t" + one + "\t" + one + "\t" + one;
}

std::string taskFolder(pid_t process, pid_t task) { return std::to_string(process) + "/task/" + std::to_string(task); }

/// Drops the rights by which root reads and searches what a mode keeps from it.
bool dropRightToPassModes() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 splits each set of rights into two words of 32 bits, so the kernel fills two of
  // these.
  __user_cap_data_struct rights[2]{};
  if (syscall(SYS_capget, &header, rights) != 0) return false;
  // Both rights have numbers below 32 and so lie in the first word. The other rights stay as
  // capget read them.
  rights[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
  return syscall(SYS_capset, &header, rights) == 0;
}

}  // namespace

std::string taskStatus(uid_t user, gid_t group, const std::vector<gid_t>& others) {
  std::string groups;
  for (const gid_t other : others) groups += std::to_string(other) + " ";
  return "Name:\tholder\nState:\tS (sleeping)\nUid:\t" + fourTimes(user) + "\nGid:\t" + fourTimes(group) +
         "\nGroups:\t" + groups + "\n";
}

LaidProc::LaidProc(pid_t self, std::string folder) : folder_(std::move(folder)) {
  fs::remove_all(folder_);
  fs::create_directories(path("sys/kernel"));
  selfIs(self);
  lastMade(self);
}

void LaidProc::task(pid_t process, pid_t task, const std::string& status) {
  const std::string folder = taskFolder(process, task);
  fs::create_directories(path(folder + "/fd"));
  fs::create_directories(path(folder + "/fdinfo"));
  writeFile(path(folder + "/status"), status);
  // Only the first thread, whose number is the process's, gives the process its own status and
  // stat: process 42 begins at 1042.
  if (process != task) return;
  writeFile(path(std::to_string(process) + "/status"), status);
  startIs(process, 1000 + static_cast<unsigned long>(process));
}

void LaidProc::startIs(pid_t process, unsigned long start) {
  // A look reads the start, the 22nd field, to tell a process from one that got its number later.
  writeFile(
      path(std::to_string(process) + "/stat"),
      std::to_string(process) + " (laid) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 " + std::to_string(start) + " 0 0\n");
}

void LaidProc::end(pid_t process) {
  fs::create_directories(path("ended"));
  const std::string entry = std::to_string(process);
  // The counter keeps a number that ends twice apart, as in ended/42-0 and ended/42-1.
  fs::rename(path(entry), path("ended/" + entry + "-" + std::to_string(ended_++)));
}

void LaidProc::descriptor(pid_t process, pid_t task, int number, const std::string& file, bool holds) {
  const std::string folder = taskFolder(process, task);
  const std::string entry = std::to_string(number);
  // A link cannot be made over an existing name, so the old one goes first; removing nothing is no
  // error.
  fs::remove(path(folder + "/fd/" + entry));
  fs::create_symlink(file, path(folder + "/fd/" + entry));
  const struct stat status = statusOf(file);
  std::string info = "pos:\t0\nflags:\t02100000\nmnt_id:\t30\nino:\t" + std::to_string(status.st_ino) + "\n";
  if (holds) {
    // The lock line names the file by device and inode, the device numbers in hexadecimal: 8 and 1
    // give 08:01.
    const unsigned high = major(status.st_dev);
    const unsigned low = minor(status.st_dev);
    char line[128];
    std::snprintf(line, sizeof line, "lock:\t1: FLOCK  ADVISORY  WRITE %d %02x:%02x:%lu 0 EOF\n", process, high, low,
                  static_cast<unsigned long>(status.st_ino));
    info += line;
  }
  writeFile(path(folder + "/fdinfo/" + entry), info);
}

// Root still passes this mode until mountAndLookAsAnyone has dropped the rights to do so.
void LaidProc::unreadable(const std::string& entry) { fs::permissions(path(entry), fs::perms::none); }

void LaidProc::hiddenDescriptor(pid_t process, pid_t task, int number) {
  fs::create_directories(path("hidden"));
  writeFile(path("hidden/file"), "");
  unreadable("hidden");
  fs::create_symlink(path("hidden/file"), path(taskFolder(process, task) + "/fd/" + std::to_string(number)));
}

void LaidProc::selfIs(pid_t process) {
  fs::remove(path("self"));
  fs::create_symlink(std::to_string(process), path("self"));
}

void LaidProc::lastMade(pid_t process) { writeFile(path("sys/kernel/ns_last_pid"), std::to_string(process) + "\n"); }

bool LaidProc::mountAndLookAsAnyone() const {
  // The mounts are made private first, lest the bind spread to the namespace this one was copied
  // from. A failing step ends the chain and leaves the earlier ones in force.
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount(folder_.c_str(), "/proc", nullptr, MS_BIND, nullptr) == 0 && dropRightToPassModes();
}

}  // namespace test

/*
 * Lets test code run as a second, unprivileged user, and lays the folders and links such a user
 * could put in a path. The switch happens in a child process, as it cannot be undone; runAs brings
 * the outcome back as an exit code.
 */
#include "support/other_user.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/child_process.h"
#include "support/host_files.h"

namespace test {
namespace {

/// Whether the id has a name outside this user namespace: the kernel refuses any other.
bool mapped(const char* map, uint32_t id) {
  std::ifstream lines(map);
  for (uint32_t inside = 0, outside = 0, count = 0; lines >> inside >> outside >> count;) {
    // Subtracting avoids the overflow that inside + count could meet. A line "0 100000 65536"
    // covers id 1000, as 1000 - 0 is below 65536.
    if (inside <= id && id - inside < count) return true;
  }
  return false;
}

}  // namespace

std::string whyNoOtherUser() {
  if (geteuid() != 0) return "only a test that runs as root can switch to that user";
  if (!mapped("/proc/self/uid_map", kOtherUser) || !mapped("/proc/self/gid_map", kOtherGroup)) {
    return "the simulated host has a second user only when root starts it";
  }
  return "";
}

std::function<int()> asOtherUser(std::function<int()> body) {
  constexpr int kNoSuchUser = 125;
  return [body = std::move(body)] {
    // The user id comes last: once it is given up, the process may no longer change its groups.
    if (setgroups(0, nullptr) != 0 || setresgid(kOtherGroup, kOtherGroup, kOtherGroup) != 0 ||
        setresuid(kOtherUser, kOtherUser, kOtherUser) != 0) {
      return kNoSuchUser;
    }
    return body();
  };
}

void runAs(bool otherUser, const std::function<void()>& work) {
  if (!otherUser) return work();
  // A failed expectation in the child stays in the child's memory, so it is turned into exit code
  // 1 here. A failure from before the fork counts too, since the child inherits it.
  EXPECT_EQ(ChildProcess(asOtherUser([&] { return (work(), testing::Test::HasFailure() ? 1 : 0); })).wait(), 0);
}

const std::vector<Way> kWays = {
    {"their link in /tmp", true, [] { std::filesystem::create_directory_symlink(kLinkedFolder, "/tmp/way"); },
     "/tmp/way", nullptr},
    {"root's link in /tmp", false, [] { std::filesystem::create_directory_symlink(kLinkedFolder, "/tmp/way"); },
     "/tmp/way", nullptr},
    {"their link in their folder", true,
     [] {
       std::filesystem::create_directory("/tmp/way");
       std::filesystem::create_directory_symlink(kLinkedFolder, "/tmp/way/deeper");
     },
     "/tmp/way/deeper", nullptr},
    {"their folder", true, [] { std::filesystem::create_directory("/tmp/way"); }, "/tmp/way", "/tmp/way"},
    {"root's link in root's folder", false,
     [] { std::filesystem::create_directory_symlink("/scratch/way", "/var/log/way"); }, "/var/log/way", "/scratch/way"},
};

void lay(const Way& way) {
  // remove_all takes away a link itself, not what it leads to.
  for (const char* laid : {"/tmp/way", "/var/log/way", "/scratch/way", kLinkedFolder})
    std::filesystem::remove_all(laid);
  std::filesystem::create_directory(kLinkedFolder);
  std::filesystem::create_directory("/scratch/way");
  runAs(way.byOtherUser, way.lay);
}

void makeRootsOnlyFile() {
  writeFile(kRootsOnly, "secret\n");
  EXPECT_EQ(chmod(kRootsOnly, 0600), 0);
}

}  // namespace test

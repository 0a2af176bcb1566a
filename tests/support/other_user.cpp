#include "support/other_user.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/child_process.h"
#include "support/host_files.h"

namespace test {
namespace {

/// Whether the id has a name outside this user namespace: the kernel refuses any other.
bool mapped(const char* map, uint32_t id) {
  std::ifstream lines(map);
  for (uint32_t inside = 0, outside = 0, count = 0; lines >> inside >> outside >> count;) {
    if (inside <= id && id - inside < count) return true;
  }
  return false;
}

}  // namespace

std::string whyNoOtherUser() {
  if (geteuid() != 0) return "only root can be another user";
  if (!mapped("/proc/self/uid_map", kOtherUser) || !mapped("/proc/self/gid_map", kOtherGroup)) {
    return "the simulated host maps no user but root: only root, starting it, gives it more";
  }
  return "";
}

std::function<int()> asOtherUser(std::function<int()> body) {
  constexpr int kNoSuchUser = 125;
  return [body = std::move(body)] {
    if (setgroups(0, nullptr) != 0 || setresgid(kOtherGroup, kOtherGroup, kOtherGroup) != 0 ||
        setresuid(kOtherUser, kOtherUser, kOtherUser) != 0) {
      return kNoSuchUser;
    }
    return body();
  };
}

void runAs(bool otherUser, const std::function<void()>& work) {
  if (!otherUser) return work();
  EXPECT_EQ(ChildProcess(asOtherUser([&] { return (work(), testing::Test::HasFailure() ? 1 : 0); })).wait(), 0);
}

void makeRootsOnlyFile() {
  writeFile(kRootsOnly, "secret\n");
  EXPECT_EQ(chmod(kRootsOnly, 0600), 0);
}

}  // namespace test

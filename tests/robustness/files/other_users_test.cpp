// Another user of the host who may write the folder of a shared file makes its lock before root does.
#include <fcntl.h>
#include <hbarm/host_list.h>
#include <hbarm/option_files.h>
#include <sys/stat.h>

#include <filesystem>

#include "runtime/files.h"
#include "runtime/settings/host_settings.h"
#include "support/library_test.h"
#include "support/lock_holder.h"
#include "support/other_user.h"

namespace test {
namespace {

namespace fs = std::filesystem;

/// A folder of the other user's, which a shared file's link leads into.
constexpr char kTheirs[] = "/tmp/theirs";

struct SharedWriter {
  const char* name;
  std::string link;  ///< What leads to the file in the other user's folder.
  std::string file;
  std::string text;
  RM_STATUS (*run)();
  testing::Matcher<RM_STATUS> answer;
};

void PrintTo(const SharedWriter& writer, std::ostream* out) { *out << writer.name; }

constexpr RM_IP_INFO kAddress{.address = {10, 0, 0, 2}};

const SharedWriter kWriters[] = {
    {"Setting", "/etc/cim/vorkad/vorkadRMConfig", "/tmp/theirs/vorkadRMConfig", "Other:1\n",
     [] { return hbarm::setMgmntHostIpAddress("10.0.0.2"); }, testing::Eq(200u)},
    {"HostList", "/etc/cim/vorkad/hbahosts.lst", "/tmp/theirs/hbahosts.lst", "10.0.0.1 # a\n",
     [] { return CRM_AddOrReplaceHostInHostFile("b", kAddress); }, testing::Eq(1u)},
    // Its write-failure status.
    {"LinuxOption", "/etc/tmfc.conf", "/tmp/theirs/tmfc.conf", "tmfc_lun_queue_depth=1;\n",
     [] { return SdpLinuxPermGlobalV1(nameOf(*sim::host().portAt(0)), "lun-queue-depth=256", 0); }, testing::Eq(159u)},
};

struct stat statusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

class OthersLock : public WithOtherUser<LibraryTest>, public testing::WithParamInterface<SharedWriter> {
 protected:
  void SetUp() override {
    WithOtherUser<LibraryTest>::SetUp();
    if (IsSkipped()) return;
    fs::create_directory(kTheirs);
    ASSERT_EQ(chown(kTheirs, kOtherUser, kOtherGroup), 0);
    writeFile(writer.file, writer.text);
    fs::remove(writer.link);
    fs::create_symlink(writer.file, writer.link);
  }

  /// Made by the other user with `mode`, and held by it while `held`.
  std::unique_ptr<ChildProcess> othersLock(mode_t mode, bool held) {
    Signal made;
    auto maker = std::make_unique<ChildProcess>(asOtherUser([&, mode, held] {
      umask(0);
      const hbarm::Descriptor lock(open(lockName().c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
      if (!lock || (held && !hbarm::lockWholeFile(lock.get()))) return 1;
      made.send();
      if (held) raise(SIGSTOP);
      return 0;
    }));
    EXPECT_TRUE(made.await());
    return maker;
  }

  std::string lockName() const { return writer.file + ".lock"; }

  const SharedWriter& writer = GetParam();
};

INSTANTIATE_TEST_SUITE_P(Each, OthersLock, testing::ValuesIn(kWriters), testing::PrintToStringParamName());

// Whoever holds a lock stops every writer, and a lock of the libraries' own that is wider than it should be is
// narrowed; another user's would stay theirs to widen again. Their file is left as it is.
TEST_P(OthersLock, IsNotUsedAndTheChangeFailsAtOnce) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "free and open to all");
    fs::remove(lockName());
    const auto maker = othersLock(held ? 0600 : 0666, held);
    RM_STATUS status = 0;
    EXPECT_TRUE(returnsWithinASecond([&] { status = writer.run(); }));
    EXPECT_THAT(status, writer.answer);
    EXPECT_EQ(readFile(writer.file), writer.text);
    EXPECT_TRUE(fs::is_symlink(writer.link));
    const struct stat lock = statusOf(lockName());
    EXPECT_EQ(std::tuple(lock.st_uid, lock.st_mode & ALLPERMS), std::tuple(kOtherUser, held ? 0600u : 0666u));
  }
}

// The lock that root made in the other user's folder is root's, and the change goes on.
TEST_P(OthersLock, ALockOfTheWritersOwnIsUsed) {
  EXPECT_EQ(writer.run(), 0u);
  EXPECT_NE(readFile(writer.file), writer.text);
  EXPECT_EQ(statusOf(lockName()).st_uid, 0u);
}

}  // namespace
}  // namespace test

// Whoever may open a settings file's lock may hold up every writer of it: only those who may write the file, and a
// reader that only tries the lock leaves nothing behind.
#include <fcntl.h>
#include <hbarm/dump_files.h>
#include <sys/stat.h>

#include <filesystem>

#include "runtime/settings/host_settings.h"
#include "support/host_files.h"
#include "support/host_test.h"
#include "support/lock_holder.h"
#include "support/other_user.h"
#include "support/test_time.h"

namespace test {
namespace {

namespace fs = std::filesystem;

constexpr char kPreferences[] = "/etc/cim/vorkad/vorkadRMPref";
constexpr char kPreferencesLock[] = "/etc/cim/vorkad/vorkadRMPref.lock";

/// Sets the umask for as long as it lives.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(umask(mask)) {}
  ~Umask() { umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

using GroupOfTheSettings = WithOtherUser<testing::Test>;

// The other user is a member of the file's group. Where the group may not write the file, it may not open the lock
// either, not even to read: a flock needs no more.
TEST_F(GroupOfTheSettings, MayOpenTheLockOnlyWhereItMayWriteTheFile) {
  struct Case {
    const char* what;
    mode_t mask;
    mode_t file;     ///< Given after the first change; 0 keeps the mode it was made with.
    mode_t oldLock;  ///< Given to the lock after the first change, as an older release left it; 0 keeps it.
    gid_t lockGroup;
    mode_t lock;
  };
  const Case cases[] = {
      {"made under umask 022", 022, 0, 0, kOtherGroup, 0600},
      {"made under umask 002", 002, 0, 0, kOtherGroup, 0660},
      {"a file that the group may only read, and an older lock", 022, 0640, 0640, kOtherGroup, 0600},
      {"a file that the group may write, and an older lock", 022, 0660, 0660, kOtherGroup, 0660},
      {"a file that the group may write, and an owner's lock", 022, 0660, 0600, kOtherGroup, 0600},
      {"a lock of another group than the file's", 002, 0660, 0660, 0, 0600},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    fs::remove(kPreferences);
    fs::remove(kPreferencesLock);
    const Umask mask(row.mask);
    ASSERT_EQ(CRM_SetDumpRetentionCount(3), 0u);
    ASSERT_EQ(chown(kPreferences, 0, kOtherGroup), 0);
    ASSERT_EQ(chown(kPreferencesLock, 0, row.lockGroup), 0);
    if (row.file != 0) {
      ASSERT_EQ(chmod(kPreferences, row.file), 0);
    }
    if (row.oldLock != 0) {
      ASSERT_EQ(chmod(kPreferencesLock, row.oldLock), 0);
    }
    ASSERT_EQ(CRM_SetDumpRetentionCount(4), 0u);
    EXPECT_EQ(readFile(kPreferences), "DumpFileRetentionCount:4\n");
    EXPECT_EQ(modeOf(kPreferencesLock), row.lock);
    const bool groupMayOpen = (row.lock & S_IRGRP) != 0 && row.lockGroup == kOtherGroup;
    runAs(true, [&] {
      const int lock = open(kPreferencesLock, O_RDONLY | O_CLOEXEC);
      EXPECT_EQ(lock >= 0, groupMayOpen);
      if (lock >= 0) close(lock);
    });
  }
}

/// Readers of a setting that the file lacks, which would store its default: each answers the default.
struct Reader {
  const char* what;
  std::string file;
  std::function<void()> read;
};

/// Whether `reader` answers at once on a thread of its own: in real time, and without a pause, however short a test
/// makes them; one that polled a held lock for seconds of the host's time would take only milliseconds here.
void expectAnswerAtOnce(const Reader& reader) {
  std::vector<std::chrono::microseconds> pauses;
  EXPECT_TRUE(returnsInTime([&] {
    takePauses();
    reader.read();
    pauses = takePauses();
  }));
  EXPECT_THAT(pauses, IsEmpty());
}

const Reader kReaders[] = {
    {"the dump retention", kPreferences,
     [] {
       uint32_t count = 0;
       EXPECT_EQ(CRM_GetDumpRetentionCount(&count), 0u);
       EXPECT_EQ(count, 10u);
     }},
    {"the log's path", "/etc/cim/vorkad/vorkadRMConfig",
     [] {
       std::array<char, hbarm::kPathSize> path{};
       EXPECT_EQ(hbarm::getLogFilePath(path), 0u);
       EXPECT_STREQ(path.data(), "/tmp/rm.log");
     }},
};

// A reader that finds no setting while another holds the lock answers the default at once, and makes no file.
TEST(SettingsReaders, ThatOnlyTryTheLockMakeNoFile) {
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.what);
    fs::remove(reader.file);
    const auto holder = holdStopped(reader.file + ".lock");
    expectAnswerAtOnce(reader);
    EXPECT_FALSE(fs::exists(fs::symlink_status(reader.file)));
  }
}

// A writer at work whose lock a clean-up removed still holds the claim of the work name: a reader that meets it answers
// the default at once, as behind the lock, and leaves the file and the claim as they are.
TEST(SettingsReaders, BehindAHeldClaimAnswerTheDefaultAndLeaveTheFile) {
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.what);
    writeFile(reader.file, "Other:1\n");
    const auto holder = holdStopped(reader.file + ".%.claim");
    expectAnswerAtOnce(reader);
    EXPECT_EQ(readFile(reader.file), "Other:1\n");
    EXPECT_TRUE(fs::exists(reader.file + ".%.claim"));
  }
}

}  // namespace
}  // namespace test

// What a look at who holds a flock cannot read counts against replacing it: a keeper whose ids cannot all be told, or
// a writer who may keep a descriptor that cannot be looked at, holds the wait up as a writer does. The suite's looks
// run as root, to which the host's /proc hides nothing, so these are laid out in a /proc of the test's own.
#include <unistd.h>

#include "laid_waits.h"
#include "support/host_files.h"
#include "support/host_test.h"
#include "support/other_user.h"
#include "support/test_time.h"

namespace test {
namespace {

constexpr pid_t kAnother = 4200;
// A group that the file lets write, of which the other user is no member by the host's group file.
constexpr gid_t kWritingGroup = 4242;

/// What the laid /proc shows beside the other user's keeper, and whether the wait goes on.
struct Shown {
  const char* name;
  void (*lay)(LaidProc& proc);
  bool waits;
};

void PrintTo(const Shown& shown, std::ostream* out) { *out << shown.name; }

void theirKeeper(LaidProc& proc) {
  proc.task(kLaidKeeper, kLaidKeeper, taskStatus(kLaidOtherUser, kLaidOtherUser));
  proc.descriptor(kLaidKeeper, kLaidKeeper, 3, kLaidLock, true);
}

/// A writer of root's with a descriptor of the lock through which no flock is held.
void rootsBystander(LaidProc& proc) {
  theirKeeper(proc);
  proc.task(kLaidWriter, kLaidWriter, taskStatus(0, 0));
  proc.descriptor(kLaidWriter, kLaidWriter, 3, kLaidLock, false);
}

/// Another process that keeps the lock, of ids that `status` shows.
void anotherOfTheirs(LaidProc& proc, const std::string& status) {
  proc.task(kAnother, kAnother, status);
  proc.descriptor(kAnother, kAnother, 3, kLaidLock, true);
}

const std::string kAnothersTask = std::to_string(kAnother) + "/task";
const std::string kWritersTask = std::to_string(kLaidWriter) + "/task";

const Shown kShown[] = {
    {"TheirKeeperAlone", theirKeeper, false},
    {"BesideABystanderOfRoots", rootsBystander, false},
    {"BesideOneWhoseTasksAreUnlisted",
     [](LaidProc& proc) {
       theirKeeper(proc);
       anotherOfTheirs(proc, taskStatus(kLaidOtherUser, kLaidOtherUser));
       proc.unreadable(kAnothersTask);
     },
     true},
    {"BesideOneWhoseStatusIsUnread",
     [](LaidProc& proc) {
       theirKeeper(proc);
       anotherOfTheirs(proc, taskStatus(kLaidOtherUser, kLaidOtherUser));
       proc.unreadable(kAnothersTask + "/4200/status");
     },
     true},
    {"BesideOneThatShowsNoUser",
     [](LaidProc& proc) {
       theirKeeper(proc);
       anotherOfTheirs(proc, "Name:\tholder\nState:\tS (sleeping)\n");
     },
     true},
    // The process's own status is its main thread's.
    {"KeepersOtherThreadIsRoots",
     [](LaidProc& proc) {
       theirKeeper(proc);
       proc.task(kLaidKeeper, kLaidKeeper + 1, taskStatus(0, 0));
     },
     true},
    {"KeepersOtherGroupWrites",
     [](LaidProc& proc) {
       proc.task(kLaidKeeper, kLaidKeeper, taskStatus(kLaidOtherUser, kLaidOtherUser, {kWritingGroup}));
       proc.descriptor(kLaidKeeper, kLaidKeeper, 3, kLaidLock, true);
     },
     true},
    {"WritersTasksUnlisted",
     [](LaidProc& proc) {
       rootsBystander(proc);
       proc.unreadable(kWritersTask);
     },
     true},
    {"WritersTableUnread",
     [](LaidProc& proc) {
       rootsBystander(proc);
       proc.unreadable(kWritersTask + "/4100/fd");
     },
     true},
    {"WritersDescriptorHidden",
     [](LaidProc& proc) {
       theirKeeper(proc);
       proc.task(kLaidWriter, kLaidWriter, taskStatus(0, 0));
       proc.hiddenDescriptor(kLaidWriter, kLaidWriter, 3);
     },
     true},
    {"OfAnotherPidNamespace",
     [](LaidProc& proc) {
       theirKeeper(proc);
       proc.selfIs(1);
     },
     true},
};

// The laid processes are of users and groups that only a simulated host with a second user maps.
class LaidHolders : public WithOtherUser<HostTest>, public testing::WithParamInterface<Shown> {};

INSTANTIATE_TEST_SUITE_P(Each, LaidHolders, testing::ValuesIn(kShown), testing::PrintToStringParamName());

// Root waits behind a lock that an older release made open to all, and the /proc that it looks into shows the other
// user's process keeping it: the lock is replaced once the wait has lasted only where everything that may make a
// writer of a keeper could be read.
TEST_P(LaidHolders, HoldUpTheWaitWhereAnyOfThemMayBeAWriter) {
  writeFile(kData, "old\n");
  ASSERT_EQ(chown(kData.c_str(), 0, kWritingGroup), 0);
  setMode(kData, 0664);
  const LaidOutcome outcome = waitBehindLaid(GetParam().lay, 1100ms);
  ASSERT_NE(outcome.answer, LaidWait::NoProc) << "no /proc of the test's own";
  EXPECT_EQ(outcome.answer, GetParam().waits ? LaidWait::GaveUp : LaidWait::Removed);
  EXPECT_EQ(outcome.lockKept, GetParam().waits);
}

}  // namespace
}  // namespace test

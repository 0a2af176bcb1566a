// What other processes do while a look at who holds a flock goes on: a keeper's ids change, a writer is made at a
// number below those listed or at an ended one's, a keeper hands its descriptor on and ends, a writer moves its
// descriptor between two reads of its table. Each is laid in a /proc of the test's own and made to happen as the look
// opens a given entry, so that "during the look" takes no timing.
#include <algorithm>

#include "laid_waits.h"
#include "support/file_faults.h"
#include "support/host_files.h"
#include "support/host_test.h"
#include "support/other_user.h"
#include "support/test_time.h"

namespace test {
namespace {

constexpr pid_t kKeepersChild = 4500;
// A number below every other, as one given after the numbers came round past pid_max.
constexpr pid_t kCameRound = 300;

/// What the laid /proc shows as the look begins, what changes in it as the look opens an entry, and whether the wait
/// goes on.
struct Staged {
  const char* name;
  void (*lay)(LaidProc& proc);
  /// The opens at which it may change, by the path that the open names.
  bool (*at)(const std::string& opened);
  /// At the how-manieth of them it changes; at each with 0. `change` is told which that was.
  int nth;
  void (*change)(LaidProc& proc, const std::string& opened, int count);
  bool waits;
};

void PrintTo(const Staged& staged, std::ostream* out) { *out << staged.name; }

/// A process of `user`'s that keeps the flock through its descriptor 3.
void keeps(LaidProc& proc, pid_t process, uid_t user) {
  proc.task(process, process, taskStatus(user, user));
  proc.descriptor(process, process, 3, kLaidLock, true);
}

void theirKeeper(LaidProc& proc) { keeps(proc, kLaidKeeper, kLaidOtherUser); }

/// The keeper and a child of its, which keeps the same open file.
void theirKeeperAndItsChild(LaidProc& proc) {
  theirKeeper(proc);
  keeps(proc, kKeepersChild, kLaidOtherUser);
}

/// The look at a keeper's descriptor of the lock, once the first listing of /proc is over and the keeper was judged
/// one who may not write.
bool keepersDescriptorInfo(const std::string& opened) {
  return opened.ends_with("/" + std::to_string(kLaidKeeper) + "/fdinfo/3") ||
         opened.ends_with("/" + std::to_string(kKeepersChild) + "/fdinfo/3");
}

/// The keeper whose descriptor that is: the number before "/fdinfo/".
pid_t keeperOf(const std::string& opened) {
  const std::string_view before = std::string_view(opened).substr(0, opened.rfind("/fdinfo/"));
  return std::stoi(std::string(before.substr(before.rfind('/') + 1)));
}

bool writersDescriptorInfo(const std::string& opened) {
  const std::string entry = "/" + std::to_string(kLaidWriter) + "/fdinfo/";
  return opened.ends_with(entry + "3") || opened.ends_with(entry + "4");
}

bool writersThirdDescriptorInfo(const std::string& opened) {
  return opened.ends_with("/" + std::to_string(kLaidWriter) + "/fdinfo/3");
}

const Staged kStaged[] = {
    // As by a set-user-id program that the keeper runs.
    {"KeepersIdsBecomeAWritersOnceJudged", theirKeeper, keepersDescriptorInfo, 1,
     [](LaidProc& proc, const std::string&, int) { proc.task(kLaidKeeper, kLaidKeeper, taskStatus(0, 0)); }, true},
    // A child of the keeper's ran a set-user-id program, which keeps the descriptor, and the keeper ends. What it
    // looks at still, through the folders it opened, is its descriptor as it was.
    {"WriterMadeBelowTheListedNumbers", theirKeeperAndItsChild, keepersDescriptorInfo, 1,
     [](LaidProc& proc, const std::string& opened, int) {
       keeps(proc, kCameRound, 0);
       proc.end(keeperOf(opened));
     },
     true},
    // The same, where the writer got the ended keeper's number.
    {"WriterMadeAtAnEndedKeepersNumber", theirKeeperAndItsChild, keepersDescriptorInfo, 1,
     [](LaidProc& proc, const std::string& opened, int) {
       const pid_t keeper = keeperOf(opened);
       proc.end(keeper);
       keeps(proc, keeper, 0);
       proc.startIs(keeper, 90000);
     },
     true},
    // Whose start cannot be read, like a process just made.
    {"WriterMadeAtAnEndedKeepersNumberUnreadable", theirKeeperAndItsChild, keepersDescriptorInfo, 1,
     [](LaidProc& proc, const std::string& opened, int) {
       const pid_t keeper = keeperOf(opened);
       proc.end(keeper);
       keeps(proc, keeper, 0);
       proc.unreadable(std::to_string(keeper) + "/stat");
     },
     true},
    // The child is another user's too: the one look that there is follows the descriptor to it.
    {"KeeperHandsItOnToAChildAndEnds", theirKeeper, keepersDescriptorInfo, 1,
     [](LaidProc& proc, const std::string&, int) {
       keeps(proc, kKeepersChild, kLaidOtherUser);
       proc.end(kLaidKeeper);
     },
     false},
    // The writer has two descriptors of the lock, neither of the flock; after the first of them was read, the flocked
    // one is moved onto it from a number that the reading would reach only later.
    {"WritersDescriptorMovesOntoOneReadAlready",
     [](LaidProc& proc) {
       theirKeeper(proc);
       proc.task(kLaidWriter, kLaidWriter, taskStatus(0, 0));
       proc.descriptor(kLaidWriter, kLaidWriter, 3, kLaidLock, false);
       proc.descriptor(kLaidWriter, kLaidWriter, 4, kLaidLock, false);
     },
     writersDescriptorInfo, 2,
     [](LaidProc& proc, const std::string& opened, int) {
       proc.descriptor(kLaidWriter, kLaidWriter, opened.ends_with("3") ? 4 : 3, kLaidLock, true);
     },
     true},
    // Its descriptor 9 leads elsewhere at each read.
    {"WritersTableNeverTheSameTwice",
     [](LaidProc& proc) {
       theirKeeper(proc);
       writeFile(proc.path("elsewhere"), "");
       proc.task(kLaidWriter, kLaidWriter, taskStatus(0, 0));
       proc.descriptor(kLaidWriter, kLaidWriter, 3, kLaidLock, false);
       proc.descriptor(kLaidWriter, kLaidWriter, 9, proc.path("elsewhere"), false);
     },
     writersThirdDescriptorInfo, 0,
     [](LaidProc& proc, const std::string&, int count) {
       proc.descriptor(kLaidWriter, kLaidWriter, 9, count % 2 == 1 ? kData : proc.path("elsewhere"), false);
     },
     true},
};

// The laid processes are of users and groups that only a simulated host with a second user maps.
class StagedLooks : public WithOtherUser<HostTest>, public testing::WithParamInterface<Staged> {};

INSTANTIATE_TEST_SUITE_P(Each, StagedLooks, testing::ValuesIn(kStaged), testing::PrintToStringParamName());

// Root waits behind a lock that an older release made open to all, which another user's process keeps, and gives up
// before a second look: the lock is replaced where that one look, whatever changed during it, found only those who
// may not write keeping it.
TEST_P(StagedLooks, ReplaceOnlyWhatNoWriterMayKeepAsTheLookEnds) {
  writeFile(kData, "old\n");
  setMode(kData, 0644);
  int seen = 0;
  const Staged& staged = GetParam();
  // The first look comes after 200 ms, the next a second later.
  const LaidOutcome outcome = waitBehindLaid(staged.lay, 600ms, [&](LaidProc& proc, const auto& wait) {
    const BeforeFileCalls staging([&](std::string_view call, const std::string& path, size_t) {
      if (!call.starts_with("open") || !staged.at(path)) return;
      ++seen;
      if (staged.nth == 0 || seen == staged.nth) staged.change(proc, path, seen);
    });
    const LaidWait answer = wait();
    return seen < std::max(staged.nth, 1) ? LaidWait::Unstaged : answer;
  });
  ASSERT_NE(outcome.answer, LaidWait::NoProc) << "no /proc of the test's own";
  ASSERT_NE(outcome.answer, LaidWait::Unstaged) << "the look never reached the moment of the change";
  EXPECT_EQ(outcome.answer, staged.waits ? LaidWait::GaveUp : LaidWait::Removed);
  EXPECT_EQ(outcome.lockKept, staged.waits);
}

}  // namespace
}  // namespace test

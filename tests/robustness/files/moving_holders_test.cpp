// A hold whose descriptor moves while it is looked at: to another number, to a child that carries it on as its parent
// ends, beside a host that keeps making processes or threads. A writer's hold is still found or waited for, and one
// that stays among those who may not write the file is replaced in a few looks; and a look that outlives the hold
// ends with it.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/files/flocks.h"
#include "runtime/files/shared_files.h"
#include "shared_data.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/host_files.h"
#include "support/host_test.h"
#include "support/lock_holder.h"
#include "support/other_user.h"
#include "support/test_time.h"

namespace test {
namespace {

using namespace hbarm;

const std::string kLock = kData + ".lock";

/// An older release's lock of kData, open to all, so that the other user could open it.
void makeOpenLock() {
  writeFile(kData, "old\n");
  writeFile(kLock, "");
  setMode(kLock, 0644);
}

ino_t inodeAt(const std::string& path) {
  struct stat found {};
  return lstat(path.c_str(), &found) == 0 ? found.st_ino : 0;
}

bool becomeTheOtherUser() {
  return setgroups(0, nullptr) == 0 && setresgid(kOtherGroup, kOtherGroup, kOtherGroup) == 0 &&
         setresuid(kOtherUser, kOtherUser, kOtherUser) == 0;
}

/// A real pause, which the test's shortened pauses do not cut: the moves of the stories below go on in real time.
void realPause(long nanoseconds) {
  const timespec span{0, nanoseconds};
  nanosleep(&span, nullptr);
}

/// Who keeps the lock: a writer of root's, or the other user, who may not write kData.
enum class Who : uint8_t { Root, Them };

/// Processes of a story, in a process group of their own, all ended with it. The first runs as root, and becomes the
/// reaper of those that its children leave behind, which the story may make without pause.
class Story {
 public:
  explicit Story(std::function<int()> body)
      : leader_([body = std::move(body)] {
          if (setpgid(0, 0) != 0 || prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return 1;
          return body();
        }) {}
  Story(const Story&) = delete;
  Story& operator=(const Story&) = delete;
  ~Story() { end(); }

  void end() {
    if (leader_.pid() != 0) kill(-leader_.pid(), SIGKILL);
    leader_.kill();
  }

 private:
  ChildProcess leader_;
};

/// Reaps what the story's processes leave, until the story ends.
int reapForEver() {
  for (;;) {
    if (wait(nullptr) < 0) realPause(1'000'000);
  }
}

/// Opens the lock and takes its flock, as `who`, in a child of the story's leader, which then runs `keep` with the
/// descriptor; `held` is sent once it is taken.
int keptBy(Who who, Signal& held, const std::function<int(int lock)>& keep) {
  if (fork() == 0) {
    if (who == Who::Them && !becomeTheOtherUser()) _exit(125);
    const int lock = open(kLock.c_str(), O_RDONLY | O_CLOEXEC);
    if (lock < 0 || !lockWholeFile(lock)) _exit(1);
    held.send();
    _exit(keep(lock));
  }
  return reapForEver();
}

/// A keeper that forks a child to carry its descriptor and ends, every millisecond, beside 50 other processes.
std::unique_ptr<Story> relay(Who who, Signal& held) {
  return std::make_unique<Story>([who, &held] {
    for (int made = 0; made < 50; ++made) {
      if (fork() == 0) {
        pause();
        _exit(0);
      }
    }
    return keptBy(who, held, [](int) {
      for (;;) {
        realPause(1'000'000);
        if (fork() != 0) _exit(0);
      }
      return 0;
    });
  });
}

/// A keeper that moves its descriptor between two numbers without pause.
std::unique_ptr<Story> mover(Who who, Signal& held) {
  return std::make_unique<Story>([who, &held] {
    return keptBy(who, held, [](int lock) {
      for (int at = lock, other = 100;; std::swap(at, other)) {
        if (dup3(at, other, O_CLOEXEC) < 0 || close(at) != 0) return 1;
      }
      return 0;
    });
  });
}

/// The lock kept by `who` as it was taken, beside a process of root's that makes threads without pause; or, for root,
/// kept by that process itself.
std::unique_ptr<Story> besideThreads(Who who, Signal& held) {
  return std::make_unique<Story>([who, &held] {
    const auto makeThreads = [] {
      const auto make = [] {
        for (;;) std::thread([] {}).join();
      };
      std::thread(make).detach();
      std::thread(make).detach();
      make();
      return 0;
    };
    if (who == Who::Root) return keptBy(who, held, [&](int) { return makeThreads(); });
    if (fork() == 0) _exit(makeThreads());
    return keptBy(who, held, [](int) {
      pause();
      return 0;
    });
  });
}

/// The lock kept as it was taken, on a host whose kernel shows no number of the process made last, as one built
/// without checkpoint and restore.
std::unique_ptr<Story> withoutLastMade(Who who, Signal& held) {
  const char* last = "/proc/sys/kernel/ns_last_pid";
  writeFile("/tmp/empty", "");
  EXPECT_EQ(mount("/tmp/empty", last, nullptr, MS_BIND, nullptr), 0) << strerror(errno);
  EXPECT_EQ(readFile(last), "");
  return std::make_unique<Story>([who, &held] {
    return keptBy(who, held, [](int) {
      pause();
      return 0;
    });
  });
}

struct Busy {
  const char* name;
  std::unique_ptr<Story> (*start)(Who who, Signal& held);
};

void PrintTo(const Busy& busy, std::ostream* out) { *out << busy.name; }

const Busy kBusy[] = {
    {"RelayEveryMillisecondBesideFiftyProcesses", relay},
    {"DescriptorMovingBetweenTwoNumbers", mover},
    {"BesideAProcessOfRootsThatMakesThreads", besideThreads},
    {"WithoutTheNumberOfTheProcessMadeLast", withoutLastMade},
};

class MovingHold : public WithOtherUser<testing::Test>, public testing::WithParamInterface<Busy> {
 protected:
  void TearDown() override { umount2("/proc/sys/kernel/ns_last_pid", MNT_DETACH); }
};

INSTANTIATE_TEST_SUITE_P(Each, MovingHold, testing::ValuesIn(kBusy), testing::PrintToStringParamName());

// The other user's hold stays among processes that may not write the file, however it moves or whatever the host
// makes meanwhile: a few looks find it theirs alone, and it is replaced.
TEST_P(MovingHold, OfTheOtherUserIsReplacedWithinFiveSeconds) {
  makeOpenLock();
  Signal held;
  auto story = GetParam().start(Who::Them, held);
  ASSERT_TRUE(held.await(kInTime));
  const ino_t theirs = inodeAt(kLock);
  ChangeResult changed;
  ASSERT_TRUE(returnsInTime(
      [&] { changed = changeSharedFile(SharedFile{.path = kData, .givesUp = afterWaiting(5s)}, kAddMine); }));
  EXPECT_EQ(changed.end, ChangeResult::End::Done);
  EXPECT_EQ(readFile(kData), "old\nmine\n");
  EXPECT_NE(inodeAt(kLock), theirs);
}

// The same story of a writer's hold is waited for.
TEST_P(MovingHold, OfAWriterIsWaitedFor) {
  makeOpenLock();
  Signal held;
  auto story = GetParam().start(Who::Root, held);
  ASSERT_TRUE(held.await(kInTime));
  const ino_t kept = inodeAt(kLock);
  ChangeResult changed;
  ASSERT_TRUE(returnsInTime(
      [&] { changed = changeSharedFile(SharedFile{.path = kData, .givesUp = afterWaiting(3s)}, kAddMine); }));
  EXPECT_EQ(changed.end, ChangeResult::End::Busy);
  EXPECT_EQ(readFile(kData), "old\n");
  EXPECT_EQ(inodeAt(kLock), kept);
}

using MovedByAWriter = WithOtherUser<testing::Test>;

// A writer of root's moves its descriptor to new numbers without pause, closing the old one each time, as a shell's
// redirections do, while its child that became the other user keeps the same open file: the writer is not missed,
// and the change waits for it.
TEST_F(MovedByAWriter, ToNumbersNotYetListedIsWaitedFor) {
  makeOpenLock();
  Signal held;
  Story story([&held] {
    return keptBy(Who::Root, held, [&held](int lock) {
      if (fork() == 0) {
        if (!becomeTheOtherUser()) _exit(125);
        held.send();
        pause();
        _exit(0);
      }
      for (unsigned moves = 0;; ++moves) {
        const int to = 100 + static_cast<int>(moves % 900);
        if (dup3(lock, to, O_CLOEXEC) < 0 || close(lock) != 0) return 1;
        lock = to;
      }
      return 0;
    });
  });
  ASSERT_TRUE(held.await(kInTime) && held.await(kInTime));
  const ino_t kept = inodeAt(kLock);
  int looks = 0;
  bool letGo = false;
  ChangeResult changed;
  {
    const BeforeFileCalls waiting([&](std::string_view call, const std::string& path, size_t) {
      // A look at who holds begins by opening /proc.
      if (letGo || call != "open" || path != "/proc" || ++looks <= 3) return;
      EXPECT_EQ(inodeAt(kLock), kept) << "the writer's lock was taken away";
      EXPECT_EQ(readFile(kData), "old\n") << "the change went on beside the writer";
      letGo = true;
      story.end();
    });
    EXPECT_TRUE(returnsInTime([&] { changed = changeSharedFile(kData, DEFFILEMODE, kAddMine); }));
  }
  EXPECT_TRUE(letGo) << "the change did not wait";
  EXPECT_EQ(changed.end, ChangeResult::End::Done);
}

using LetGoDuringTheLook = WithOtherUser<testing::Test>;

// Root's holder lets go just as the look comes to its descriptors, beside other processes of the other user's with
// descriptors of their own: the look ends with the hold, and the change takes the lock that it waited for, neither
// walking the rest nor removing the lock.
TEST_F(LetGoDuringTheLook, EndsTheLookAndTheChangeTakesTheLock) {
  // A lock as the libraries make it, which the change keeps once it has it.
  writeFile(kData, "old\n");
  writeFile(kLock, "");
  setMode(kLock, 0600);
  std::vector<std::unique_ptr<ChildProcess>> others;
  for (int made = 0; made < 10; ++made) {
    Signal opened;
    others.push_back(std::make_unique<ChildProcess>(asOtherUser([&opened] {
      const int kept = open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (kept < 0) return 1;
      opened.send();
      pause();
      return 0;
    })));
    ASSERT_TRUE(opened.await(kInTime));
  }
  Signal held;
  ChildProcess holder([&held] {
    const int lock = open(kLock.c_str(), O_RDONLY | O_CLOEXEC);
    if (lock < 0 || !lockWholeFile(lock)) return 1;
    held.send();
    pause();
    return 0;
  });
  ASSERT_TRUE(held.await(kInTime));
  const ino_t lock = inodeAt(kLock);
  const std::string holders = "/proc/" + std::to_string(holder.pid()) + "/task/";
  bool letGo = false;
  int tablesAfter = 0;
  ChangeResult changed;
  {
    const BeforeFileCalls waiting([&](std::string_view call, const std::string& path, size_t) {
      if (call != "open" || !path.starts_with("/proc/") || !path.ends_with("/fd")) return;
      if (letGo) {
        ++tablesAfter;
      } else if (path.starts_with(holders)) {
        letGo = true;
        holder.kill();
      }
    });
    EXPECT_TRUE(returnsInTime([&] { changed = changeSharedFile(kData, DEFFILEMODE, kAddMine); }));
  }
  EXPECT_TRUE(letGo);
  EXPECT_LE(tablesAfter, 1) << "the look went on after the hold ended";
  EXPECT_EQ(changed.end, ChangeResult::End::Done);
  EXPECT_EQ(readFile(kData), "old\nmine\n");
  EXPECT_EQ(inodeAt(kLock), lock) << "the lock was taken for one to remove";
}

}  // namespace
}  // namespace test

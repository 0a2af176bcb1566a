// Waits of many threads of one process at once: each reaches its look at the holders, however many holds there are,
// and several waits at one hold look at it as one wait does.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <latch>
#include <thread>

#include "runtime/files/flocks.h"
#include "runtime/files/shared_files.h"
#include "shared_data.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/host_files.h"
#include "support/lock_holder.h"
#include "support/other_user.h"
#include "support/test_time.h"

namespace test {
namespace {

using namespace hbarm;
namespace fs = std::filesystem;

std::string dataFile(int number) { return kSharedFolder + "/data" + std::to_string(number); }

/// Files to change, each with a lock that an older release made open to all.
void makeFilesWithOpenLocks(int count) {
  fs::create_directories(kSharedFolder);
  for (int number = 0; number < count; ++number) {
    writeFile(dataFile(number), "old\n");
    writeFile(dataFile(number) + ".lock", "");
    setMode(dataFile(number) + ".lock", 0644);
  }
}

/// Runs `change` on `count` threads that start together, and returns what each answered.
std::vector<ChangeResult::End> atOnce(int count, const std::function<ChangeResult(int thread)>& change) {
  std::vector<ChangeResult::End> ends(static_cast<size_t>(count));
  std::latch start(count);
  std::vector<std::thread> threads;
  for (int thread = 0; thread < count; ++thread) {
    threads.emplace_back([&, thread] {
      start.arrive_and_wait();
      ends[static_cast<size_t>(thread)] = change(thread).end;
    });
  }
  for (std::thread& thread : threads) thread.join();
  return ends;
}

class ManyHolds : public WithOtherUser<testing::TestWithParam<int>> {};

INSTANTIATE_TEST_SUITE_P(Each, ManyHolds, testing::Values(16, 17, 32));

// The other user holds the locks of many files that threads of root's change at once: each change gets its look at
// the holders, whatever else this process waits for meanwhile, and replaces their lock.
TEST_P(ManyHolds, EachWaitReachesItsLook) {
  const int count = GetParam();
  makeFilesWithOpenLocks(count);
  Signal held;
  Signal letGo;
  ChildProcess theirs(asOtherUser([&] {
    std::vector<Descriptor> locks;
    for (int number = 0; number < count; ++number) {
      locks.emplace_back(open((dataFile(number) + ".lock").c_str(), O_RDONLY | O_CLOEXEC));
      if (!locks.back() || !lockWholeFile(locks.back().get())) return 1;
    }
    held.send();
    return letGo.await(kInTime * 3) ? 0 : 1;
  }));
  ASSERT_TRUE(held.await(kInTime));
  // Pauses long enough that the waits take turns, as they do on a host.
  shortenPausesBy(10);
  // Far longer than the 200 ms after which a wait looks, and far shorter than a wait without its look would take.
  const auto ends = atOnce(count, [](int thread) {
    return changeSharedFile(SharedFile{.path = dataFile(thread), .givesUp = afterPausing(3s)}, kAddMine);
  });
  letGo.send();
  EXPECT_EQ(theirs.wait(), 0);
  EXPECT_EQ(std::ranges::count(ends, ChangeResult::End::Done), count);
  for (int number = 0; number < count; ++number) EXPECT_EQ(readFile(dataFile(number)), "old\nmine\n") << number;
}

using BesideManyWaits = WithOtherUser<testing::Test>;

// A change that gives up at once and is made again every 20 ms, as a WWN change does, while other threads wait behind
// as many holds of root's writers as this process remembers: it keeps what it found between its tries, and replaces
// the other user's hold once the hold has lasted, as it would alone.
TEST_F(BesideManyWaits, AChangeTriedAgainReplacesTheOtherUsersHold) {
  constexpr int kWaits = 16;
  makeFilesWithOpenLocks(kWaits + 1);
  const std::string theirLock = dataFile(kWaits) + ".lock";
  Signal held;
  ChildProcess roots([&] {
    std::vector<Descriptor> locks;
    for (int number = 0; number < kWaits; ++number) {
      locks.emplace_back(open((dataFile(number) + ".lock").c_str(), O_RDONLY | O_CLOEXEC));
      if (!locks.back() || !lockWholeFile(locks.back().get())) return 1;
    }
    held.send();
    pause();
    return 0;
  });
  ASSERT_TRUE(held.await(kInTime));
  HeldUntilLetGo theirs(theirLock, HeldUntilLetGo::By::TheOtherUser);
  freezeClock(1'700'000'000);
  std::atomic<bool> done = false;
  std::atomic<int> waiting = 0;
  std::vector<std::thread> waits;
  for (int number = 0; number < kWaits; ++number) {
    waits.emplace_back([&, number] {
      const GiveUp whenDone = [&, first = true]() mutable {
        if (std::exchange(first, false)) ++waiting;
        return done.load();
      };
      EXPECT_EQ(changeSharedFile(SharedFile{.path = dataFile(number), .givesUp = whenDone}, kAddMine).end,
                ChangeResult::End::Busy);
    });
  }
  ASSERT_TRUE(eventually([&] { return waiting == kWaits; }));
  std::vector<ChangeResult::End> ends;
  for (int tried = 0; tried < 20 && (ends.empty() || ends.back() == ChangeResult::End::Busy); ++tried) {
    ends.push_back(changeSharedFile(SharedFile{.path = dataFile(kWaits), .givesUp = hbarm::atOnce}, kAddMine).end);
    advanceClock(20ms);
  }
  done = true;
  for (std::thread& wait : waits) wait.join();
  theirs.letGo();
  EXPECT_EQ(theirs.wait(), 0);
  std::vector<ChangeResult::End> expected(10, ChangeResult::End::Busy);
  expected.push_back(ChangeResult::End::Done);
  EXPECT_EQ(ends, expected);
  EXPECT_EQ(readFile(dataFile(kWaits)), "old\nmine\n");
}

/// Whether the thread is the one whose look the test holds up.
thread_local bool heldUpThread = false;

// One thread of a process looks at holders at a time. A wait whose turn to look comes while another thread's look
// goes on, as one beside a crowd's descriptors may for seconds, takes its own lock as soon as it is let go.
TEST(TurnToLook, BehindAnotherThreadsLookTakesItsOwnLockOnceLetGo) {
  freezeClock(1'700'000'000);
  makeFilesWithOpenLocks(2);
  const std::string secondLock = dataFile(1) + ".lock";
  const auto stopped = holdStopped(dataFile(0) + ".lock");
  HeldUntilLetGo roots(secondLock, HeldUntilLetGo::By::Root);
  std::atomic<bool> looking = false;
  std::atomic<bool> goOn = false;
  std::atomic<int> secondsTries = 0;
  const BeforeFileCalls holdingUp([&](std::string_view call, const std::string& path, size_t) {
    if (heldUpThread && call == "open" && path == "/proc/locks" && !looking.exchange(true)) {
      eventually([&] { return goOn.load(); });
    }
    // The second change looks after some 200 tries 1 ms apart, and the tries after those wait for its turn.
    if (call == "flock" && path == secondLock && ++secondsTries == 300) roots.letGo();
  });
  std::thread first([&] {
    heldUpThread = true;
    static_cast<void>(
        changeSharedFile(SharedFile{.path = dataFile(0), .givesUp = [&] { return goOn.load(); }}, kAddMine));
  });
  ASSERT_TRUE(eventually([&] { return looking.load(); }));
  ChangeResult second;
  const bool returned = returnsInTime([&] { second = changeSharedFile(SharedFile{.path = dataFile(1)}, kAddMine); });
  const bool whileLooking = !goOn.exchange(true);
  first.join();
  EXPECT_EQ(roots.wait(), 0);
  ASSERT_TRUE(returned && whileLooking) << "the second change waited for the end of the first one's look";
  EXPECT_EQ(second.end, ChangeResult::End::Done);
  EXPECT_EQ(readFile(dataFile(1)), "old\nmine\n");
}

/// A look at who holds a flock begins by opening /proc.
bool isLook(std::string_view call, const std::string& path) { return call == "open" && path == "/proc"; }

// Threads that wait at once for one hold of root's writer look at it about once a second between them, as one wait
// does: after 200 ms, and then once a second, of the time that they wait together.
TEST(OneHold, IsLookedAtAsOftenByManyWaitsAsByOne) {
  // Pauses long enough that the waits pause at once, as they do on a host.
  shortenPausesBy(100);
  constexpr int kMostWaits = 8;
  // A file for each row, whose hold this process has not met before.
  makeFilesWithOpenLocks(kMostWaits + 1);
  for (const int waits : {1, kMostWaits}) {
    SCOPED_TRACE(waits);
    const std::string file = dataFile(waits);
    const auto holder = holdStopped(file + ".lock");
    std::atomic<int> looks = 0;
    // All give up once the first has waited its span.
    std::atomic<bool> waited = false;
    std::vector<ChangeResult::End> ends;
    {
      const BeforeFileCalls counting(
          [&](std::string_view call, const std::string& path, size_t) { looks += isLook(call, path); });
      ends = atOnce(waits, [&](int) {
        const GiveUp own = afterPausing(2200ms);
        const GiveUp together = [&] { return (own() && !waited.exchange(true)) || waited; };
        return changeSharedFile(SharedFile{.path = file, .givesUp = together}, kAddMine);
      });
    }
    EXPECT_EQ(std::ranges::count(ends, ChangeResult::End::Busy), waits);
    // At 200 ms, 1.2 s and 2.2 s, as far as the first comes before it gives up. Waits that a busy machine lets pause
    // only one after another, which shortened pauses show where a host's would not, may add up to twice the span.
    EXPECT_GE(looks, 2);
    EXPECT_LE(looks, waits == 1 ? 3 : 5);
    EXPECT_EQ(readFile(file), "old\n");
  }
}

}  // namespace
}  // namespace test

// Changes of a shared file behind another writer's hold of its lock, on an idle host and beside another user's many
// flocks and descriptors, which must not make them slower: who holds a lock is looked at only once a hold has lasted.
#include <fcntl.h>
#include <grp.h>
#include <hbarm/dump_files.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <thread>

#include "bench/bench.h"
#include "support/test_time.h"

namespace bench {
namespace {

constexpr char kLock[] = "/etc/cim/vorkad/vorkadRMPref.lock";
constexpr char kCrowdFolder[] = "/tmp/crowd";
/// The visitor of the simulated host, whom it has only when root starts it.
constexpr uid_t kOtherUser = 1000;
constexpr gid_t kOtherGroup = 1000;
constexpr size_t kCrowd = 100'000;
/// Within the simulated host's limit of open files of a process.
constexpr size_t kPerProcess = 12'500;
constexpr auto kHold = 2ms;

/// Processes of the other user's, which hold a flock of each of many files of theirs until it ends.
class Crowd {
 public:
  Crowd() {
    std::filesystem::create_directory(kCrowdFolder);
    if (chown(kCrowdFolder, kOtherUser, kOtherGroup) != 0) return;
    for (size_t first = 0; first < kCrowd; first += kPerProcess) {
      int ready[2];
      if (pipe(ready) != 0) return;
      const pid_t child = fork();
      if (child == 0) _exit(holdMany(first, ready[1]));
      close(ready[1]);
      char byte = 0;
      const bool holds = child > 0 && read(ready[0], &byte, 1) == 1;
      close(ready[0]);
      if (child > 0) members_.push_back(child);
      if (!holds) return;
    }
    there_ = true;
  }
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;
  ~Crowd() {
    for (const pid_t member : members_) kill(member, SIGKILL);
    for (const pid_t member : members_) waitpid(member, nullptr, 0);
    std::filesystem::remove_all(kCrowdFolder);
  }

  explicit operator bool() const { return there_; }

 private:
  static int holdMany(size_t first, int ready) {
    if (setgroups(0, nullptr) != 0 || setresgid(kOtherGroup, kOtherGroup, kOtherGroup) != 0 ||
        setresuid(kOtherUser, kOtherUser, kOtherUser) != 0) {
      return 125;
    }
    for (size_t each = first; each < first + kPerProcess; ++each) {
      const std::string name = std::string(kCrowdFolder) + "/" + std::to_string(each);
      const int file = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (file < 0 || flock(file, LOCK_EX) != 0) return 1;
    }
    if (write(ready, "!", 1) != 1) return 1;
    pause();
    return 0;
  }

  std::vector<pid_t> members_;
  bool there_ = false;
};

void change(uint32_t count) { require(CRM_SetDumpRetentionCount(count % 20 + 1) == RM_STATUS_OK, "A change"); }

/// The median time of one change that finds the lock held by another writer of root's, who lets it go after kHold.
double changeBehindAHolder() {
  constexpr uint32_t kRuns = 51;
  std::vector<double> times;
  for (uint32_t run = 0; run < kRuns; ++run) {
    std::atomic<bool> held = false;
    std::jthread holder([&held] {
      const int lock = open(kLock, O_RDWR | O_CLOEXEC);
      require(lock >= 0 && flock(lock, LOCK_EX) == 0, "The holder's lock");
      held = true;
      std::this_thread::sleep_for(kHold);
      close(lock);
    });
    while (!held) std::this_thread::yield();
    times.push_back(secondsOf([run] { change(run); }));
  }
  return median(times);
}

/// Changes a second that six writers of root's make of one file, each as soon as its last is made.
double sixWritersRate() {
  constexpr int kWriters = 6;
  std::atomic<bool> stop = false;
  std::atomic<uint32_t> made = 0;
  const double seconds = secondsOf([&] {
    std::vector<std::jthread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
      writers.emplace_back([&] {
        while (!stop) change(made++);
      });
    }
    std::this_thread::sleep_for(2s);
    stop = true;
  });
  return made / seconds;
}

void contendedChanges(benchmark::State& state) {
  startWithPorts(2);
  // The waits for a lock pause as on a host.
  test::shortenPausesBy(1);
  change(0);
  for (auto _ : state) {
    const double alone = changeBehindAHolder();
    const double aloneRate = sixWritersRate();
    const Crowd crowd;
    if (!crowd) {
      report("a change behind a 2 ms holder, beside 100,000 flocks of another user's", "1.50 x idle",
             "no other user on this host (run as root)", false);
      break;
    }
    const double beside = changeBehindAHolder();
    const double besideRate = sixWritersRate();
    state.SetIterationTime(beside);
    const double slower = beside / alone;
    report("a change behind a 2 ms holder, beside 100,000 flocks and descriptors of another user's", "1.50 x idle",
           text("%.2f x (idle %.2f ms, beside %.2f ms)", slower, alone * 1e3, beside * 1e3), slower <= 1.5);
    const double fewer = aloneRate / besideRate;
    report("six contending writers, beside 100,000 flocks and descriptors of another user's", "1.50 x idle",
           text("%.2f x (idle %.0f, beside %.0f changes a second)", fewer, aloneRate, besideRate), fewer <= 1.5);
  }
  test::shortenPausesBy(UINT_MAX);
}
BENCHMARK(contendedChanges)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench

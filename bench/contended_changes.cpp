// Changes of a shared file behind another writer's hold of its lock, on an idle host and beside another user's many
// flocks and descriptors, which must not make them slower: who holds a lock is looked at only once a hold has lasted.
#include <fcntl.h>
#include <grp.h>
#include <hbarm/dump_files.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <functional>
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

/// Processes of the other user's, each keeping so many descriptors of one file of theirs, made by one fork each.
class DescriptorCrowd {
 public:
  DescriptorCrowd(size_t processes, size_t each) {
    std::filesystem::create_directory(kCrowdFolder);
    const std::string file = std::string(kCrowdFolder) + "/kept";
    if (chown(kCrowdFolder, kOtherUser, kOtherGroup) != 0) return;
    int ready[2];
    if (pipe(ready) != 0) return;
    for (size_t made = 0; made < processes; ++made) {
      const pid_t child = fork();
      if (child == 0) _exit(keepMany(file, each, ready[1]));
      if (child < 0) break;
      members_.push_back(child);
    }
    close(ready[1]);
    size_t kept = 0;
    char bytes[4096];
    for (ssize_t got = 0; kept < members_.size() && (got = read(ready[0], bytes, sizeof bytes)) > 0;) {
      kept += static_cast<size_t>(got);
    }
    close(ready[0]);
    there_ = members_.size() == processes && kept == processes;
  }
  DescriptorCrowd(const DescriptorCrowd&) = delete;
  DescriptorCrowd& operator=(const DescriptorCrowd&) = delete;
  ~DescriptorCrowd() {
    for (const pid_t member : members_) kill(member, SIGKILL);
    for (const pid_t member : members_) waitpid(member, nullptr, 0);
    std::filesystem::remove_all(kCrowdFolder);
  }

  explicit operator bool() const { return there_; }

 private:
  static int keepMany(const std::string& name, size_t each, int ready) {
    if (setgroups(0, nullptr) != 0 || setresgid(kOtherGroup, kOtherGroup, kOtherGroup) != 0 ||
        setresuid(kOtherUser, kOtherUser, kOtherUser) != 0) {
      return 125;
    }
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    const int file = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0) return 1;
    for (size_t made = 1; made < each; ++made) {
      if (dup(file) < 0) return 1;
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

/// A process that holds the lock until it is killed, made now; `ready` tells when it holds.
pid_t holderOfTheLock(const std::function<int(int ready)>& hold) {
  int ready[2];
  require(pipe(ready) == 0, "A pipe");
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    _exit(hold(ready[1]));
  }
  close(ready[1]);
  char byte = 0;
  require(child > 0 && read(ready[0], &byte, 1) == 1, "The holder's lock");
  close(ready[0]);
  return child;
}

void endHolder(pid_t holder) {
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
}

/// The median time of a change behind a holder of root's, in a process made now, that lets go after 300 ms.
double changeBehindALongHolder(uint32_t runs) {
  std::vector<double> times;
  for (uint32_t run = 0; run < runs; ++run) {
    const pid_t holder = holderOfTheLock([](int ready) {
      const int lock = open(kLock, O_RDWR | O_CLOEXEC);
      if (lock < 0 || flock(lock, LOCK_EX) != 0 || write(ready, "!", 1) != 1) return 1;
      std::this_thread::sleep_for(300ms);
      return 0;
    });
    times.push_back(secondsOf([run] { change(run); }));
    endHolder(holder);
  }
  return median(times);
}

/// The median time of a change behind the other user's hold of an older release's lock, open to all, which their
/// process made now keeps, having taken it itself or, as flock(1) does, through a child that ended.
double changeBehindTheirHold(uint32_t runs, bool takenByAChild) {
  std::vector<double> times;
  for (uint32_t run = 0; run < runs; ++run) {
    std::filesystem::remove(kLock);
    const int made = open(kLock, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    require(made >= 0 && fchmod(made, 0644) == 0, "An older release's lock");
    close(made);
    const pid_t holder = holderOfTheLock([takenByAChild](int ready) {
      if (setgroups(0, nullptr) != 0 || setresgid(kOtherGroup, kOtherGroup, kOtherGroup) != 0 ||
          setresuid(kOtherUser, kOtherUser, kOtherUser) != 0) {
        return 125;
      }
      const int lock = open(kLock, O_RDONLY | O_CLOEXEC);
      if (lock < 0) return 1;
      if (!takenByAChild) {
        if (flock(lock, LOCK_EX) != 0) return 1;
      } else {
        const pid_t taker = fork();
        if (taker == 0) _exit(flock(lock, LOCK_EX) == 0 ? 0 : 1);
        int status = 0;
        if (taker < 0 || waitpid(taker, &status, 0) != taker || status != 0) return 1;
      }
      if (write(ready, "!", 1) != 1) return 1;
      pause();
      return 0;
    });
    times.push_back(secondsOf([run] { change(run); }));
    endHolder(holder);
  }
  return median(times);
}

/// A look at who holds a lock that outlives the hold, and one among another user's many descriptors.
void holdersAmongMany(benchmark::State& state) {
  startWithPorts(2);
  test::shortenPausesBy(1);
  change(0);
  constexpr uint32_t kRuns = 3;
  for (auto _ : state) {
    const double alone = changeBehindALongHolder(kRuns);
    const double theirsAlone = changeBehindTheirHold(kRuns, false);
    const double hiddenAlone = changeBehindTheirHold(1, true);
    double beside = 0;
    {
      const DescriptorCrowd crowd(3'000, 1'000);
      if (!crowd) {
        report("a change behind a 300 ms holder of root's, beside 3,000 x 1,000 descriptors of another user's",
               "1.50 x idle", "no other user on this host (run as root)", false);
        break;
      }
      beside = changeBehindALongHolder(kRuns);
    }
    state.SetIterationTime(beside);
    const double slower = beside / alone;
    report("a change behind a 300 ms holder of root's, beside 3,000 x 1,000 descriptors of another user's made first",
           "1.50 x idle", text("%.2f x (idle %.0f ms, beside %.0f ms)", slower, alone * 1e3, beside * 1e3),
           slower <= 1.5);
    const DescriptorCrowd crowd(300, 10'000);
    if (!crowd) break;
    // Each run of the hidden hold looks at every descriptor: the first after the crowd was made, when the kernel
    // makes its entries under /proc as they are listed, and once more.
    const double first = changeBehindTheirHold(1, true);
    const double again = changeBehindTheirHold(1, true);
    const double theirs = changeBehindTheirHold(kRuns, false);
    constexpr double kDescriptors = 3e6;
    report("a change behind another user's hold, beside 300 x 10,000 descriptors of theirs", "none",
           text("%.0f ms (idle %.0f ms)", theirs * 1e3, theirsAlone * 1e3), true);
    report(
        "the same, the hold taken by a child that ended: each descriptor looked at", "none",
        text("%.0f ms, then %.0f ms (idle %.0f ms): %.2f, then %.2f us a descriptor", first * 1e3, again * 1e3,
             hiddenAlone * 1e3, (first - hiddenAlone) / kDescriptors * 1e6, (again - hiddenAlone) / kDescriptors * 1e6),
        true);
  }
  test::shortenPausesBy(UINT_MAX);
}
BENCHMARK(holdersAmongMany)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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

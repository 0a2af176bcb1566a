/*
 * Exercises the library's threads alone, then in a pool: how they wait, start, stop and mask
 * signals. The pool tests share a Workshop with their workers, which run `work` on it. A test sets
 * `jobs`, waits for the pool to go idle, then reads `done`; `alive` shows which workers have left.
 */
#include <csignal>
#include <future>

#include "base/scope_exit.h"
#include "remote/transport/polling_thread.h"
#include "runtime/pause.h"
#include "runtime/threads/thread_pool.h"
#include "support/host_test.h"
#include "support/test_time.h"

namespace test {
namespace {

using namespace hbarm;

struct Workshop {
  std::atomic<int> alive = 0;
  std::atomic<int> jobs = 0;
  std::atomic<int> done = 0;
  std::atomic<bool> stuck = false;
};

void* work(CCvnTpThread* worker, void* argument) {
  auto& shop = *static_cast<Workshop*>(argument);
  ++shop.alive;
  // Runs on return and when the stack is unwound, so `alive` also drops for a worker ended
  // mid-loop.
  const ScopeExit leave([&shop] { --shop.alive; });
  while (worker->WaitForSignal(CCvnThread::kForever) == 0) {
    while (shop.stuck) cvn_usleep(kSecond);
    if (worker->Terminated()) break;
    while (shop.jobs.fetch_sub(1) > 0) ++shop.done;
    // Follows this worker's last increment of `done`, so the total is final once all workers are
    // idle.
    worker->SetIdle();
  }
  return nullptr;
}

TEST(Thread, TheSignalIsPolledAndTaken) {
  CCvnThread thread;
  // The wait is cut into pauses of at most a second: 2500 ms gives 1 s, 1 s and the remaining 500
  // ms.
  EXPECT_EQ(thread.WaitForSignal(2500), 0xFFFFFFFFu);
  EXPECT_THAT(takePauses(), ElementsAre(1s, 1s, 500ms));
  thread.Signal();
  // The earlier signal is kept, so this wait needs no pause; it also uses the signal up, so the
  // next one times out.
  EXPECT_EQ(thread.WaitForSignal(0xFFFFFFFF), 0u);
  EXPECT_EQ(thread.WaitForSignal(0), 0xFFFFFFFFu);
  EXPECT_THAT(takePauses(), IsEmpty());
  raise(SIGALRM);
}

TEST(Thread, RunsOneBodyAtATime) {
  const auto body = [](void* self) -> void* {
    static_cast<CCvnThread*>(self)->WaitForSignal(CCvnThread::kForever);
    pthread_exit(nullptr);
  };
  CCvnThread thread;
  for (int round = 0; round < 2; ++round) {
    EXPECT_NE(thread.Create(body, &thread, 0, round), 0u);
    // Refused while the first body still waits; after Terminate the next round can start one
    // again.
    EXPECT_EQ(thread.Create(body, &thread), 0u);
    EXPECT_FALSE(thread.Terminated());
    thread.Terminate();
    EXPECT_FALSE(thread.isRunning());
  }
}

/// The signals that a thread blocks, of those an agent sends or a fault raises.
std::vector<int> blockedHere() {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  std::vector<int> blocked;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGALRM, SIGPIPE, SIGUSR1, SIGUSR2, SIGCHLD, SIGRTMIN, SIGSEGV,
                           SIGBUS, SIGFPE, SIGILL}) {
    if (sigismember(&mask, signal) == 1) blocked.push_back(signal);
  }
  return blocked;
}

// An agent chooses which of its threads take its signals; a worker of the libraries must never be the one.
TEST(Thread, WorkersTakeNoSignalButTheirOwnFaults) {
  // Static, because a lambda without captures, as a plain function pointer needs, can still reach
  // them.
  static std::promise<std::vector<int>> ofWorker, ofPoller;
  const auto body = [](void*) -> void* {
    ofWorker.set_value(blockedHere());
    return nullptr;
  };
  CCvnThread worker;
  ASSERT_NE(worker.Create(body, nullptr), 0u);
  PollingThread poller;
  static std::atomic<bool> polled = false;
  ASSERT_TRUE(poller.start([](const PollingThread&) {
    if (!polled.exchange(true)) ofPoller.set_value(blockedHere());
  }));
  const std::vector<int> expected{SIGINT, SIGTERM, SIGHUP, SIGALRM, SIGPIPE, SIGUSR1, SIGUSR2, SIGCHLD, SIGRTMIN};
  EXPECT_EQ(ofWorker.get_future().get(), expected);
  EXPECT_EQ(ofPoller.get_future().get(), expected);
  worker.Terminate();
  poller.stop();
  EXPECT_THAT(blockedHere(), IsEmpty()) << "the caller's own mask is as it was";
}

TEST(ThreadPool, GrowsWorksGoesIdleAndShrinks) {
  Workshop shop;
  {
    CCvnThreadPool pool;
    EXPECT_TRUE(pool.AllThreadsIdle());
    pool.AdjustThreadCount(20, work, &shop);
    // fetch_sub returns the value before the subtraction: 1000 down to 1 each count as a job, and
    // a worker that gets 0 or less stops.
    shop.jobs = 1000;
    pool.EnableThreads();
    ASSERT_TRUE(eventually([&] { return pool.AllThreadsIdle(); }));
    EXPECT_EQ(shop.done, 1000);
    EXPECT_EQ(shop.alive, 15);

    pool.AdjustThreadCount(3, work, &shop);
    EXPECT_EQ(shop.alive, 3);
    pool.TerminateThreads();
    EXPECT_EQ(shop.alive, 0);
    pool.AdjustThreadCount(2, work, &shop);
  }
  EXPECT_EQ(shop.alive, 0);
}

TEST(ThreadPool, BusyWorkersHoldUpNobodyAndNeverOutliveThePool) {
  Workshop shop{.stuck = true};
  CCvnThreadPool pool;
  for (int round = 0; round < 2; ++round) {
    pool.AdjustThreadCount(15, work, &shop);
    pool.TerminateThreadsImmediate();
  }
  ASSERT_TRUE(eventually([&] { return shop.alive == 30; }));
  // `stuck` is still true, so no worker can return from `work` by itself; `alive` reaches 0 only
  // through the unwinding that runs their ScopeExit.
  pool = CCvnThreadPool();
  EXPECT_EQ(shop.alive, 0);
}

}  // namespace
}  // namespace test

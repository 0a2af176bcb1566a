#include <fcntl.h>
#include <hbarm/named_lock.h>
#include <sys/stat.h>

#include <hbarm/attributes.h>

#include <filesystem>
#include <future>
#include <thread>

#include "base/file.h"
#include "runtime/files/file_names.h"
#include "runtime/files/flocks.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/wwn.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/library_test.h"
#include "support/lock_holder.h"
#include "support/signal_storm.h"
#include "support/test_time.h"

namespace test {
namespace {

using namespace hbarm;

class Locks : public LibraryTest {
 protected:
  static void becomeServer() {
    closeHbaSemaphore();
    ASSERT_EQ(createHbaSemaphore(kServerMode), 0u);
  }

  /// Whether another process would have to wait for this file of the port.
  bool fileIsLocked(uint32_t instance, const char* prefix = "hba_sflock_") {
    const std::string path = std::string("/etc/cim/vorkad/misc/") + prefix + hexText(wwpn(instance).wwn) + ".txt";
    return !lockWholeFile(Descriptor(open(path.c_str(), O_RDWR)).get(), Wait::NotAtAll);
  }

  std::vector<uint32_t> lockedPorts() {
    std::vector<uint32_t> locked;
    for (const sim::Port* each : host.ports()) {
      if (fileIsLocked(each->instance)) locked.push_back(each->instance);
    }
    return locked;
  }

  /// The body of a second management process, which runs a long task until it is told to stop.
  std::function<int()> longTaskOn(uint32_t board) {
    return [this, board] {
      restart();
      const LongTaskLock lock(board);
      holding.send();
      return finish.await() ? static_cast<int>(lock.status()) : 255;
    };
  }

  Signal holding;
  Signal finish;
};

TEST_F(Locks, AClientWaitsBehindAnotherProcessesLongTask) {
  ChildProcess other(longTaskOn(kBrevik));
  ASSERT_TRUE(holding.await());
  EXPECT_TRUE(PortLock(kBrevik + 1));

  auto waiter = std::async(std::launch::async, [] { return PortLock(kBrevik).status(); });
  EXPECT_EQ(waiter.wait_for(100ms), std::future_status::timeout);
  finish.send();
  EXPECT_EQ(waiter.get(), 0u);
  EXPECT_EQ(other.wait(), 0);
}

TEST_F(Locks, AServerIsRefusedAtOnceAndADeadHolderBlocksNobody) {
  ChildProcess other(longTaskOn(kBrevik));
  ASSERT_TRUE(holding.await());
  becomeServer();
  EXPECT_EQ(LongTaskLock(kBrevik).status(), 64u);
  EXPECT_EQ(PortLock(wwpn(kBrevik)).status(), 1u);

  other.kill();
  const PortLock lock(kBrevik);
  EXPECT_TRUE(lock);
  EXPECT_FALSE(fileIsLocked(kBrevik, "hba_lflock_"));
  EXPECT_EQ(std::async([] { return LongTaskLock(kBrevik).status(); }).get(), 64u);
}

TEST_F(Locks, TheAdapterLockHoldsItsOwnPortsOrNone) {
  {
    const HeldLock lock = AdapterLock(wwpn(kBrevik + 1));
    EXPECT_THAT(lockedPorts(), ElementsAre(2, 3));
  }
  EXPECT_THAT(lockedPorts(), IsEmpty());

  ChildProcess other(longTaskOn(kBrevik + 1));
  ASSERT_TRUE(holding.await());
  becomeServer();
  setLogMode(0x1000);
  EXPECT_EQ(AdapterLock(wwpn(kBrevik)).status(), 1u);
  EXPECT_THAT(lockedPorts(), ElementsAre(3));
  EXPECT_THAT(logText(), HasSubstr("acquireAllAdapterSemaphores: Error: Unable to acquire semaphore for "
                                   "10:00:02:56:4B:00:02:01.  Releasing semaphores for all ports on this adapter.\n"));
}

TEST_F(Locks, OneThreadsReleaseNeverDropsTheNextThreadsLongTaskFile) {
  setLogMode(0x1000);  // The log lines widen the gap between the unlocks.
  const auto work = [this] {
    int unprotected = 0;
    for (int round = 0; round < 300; ++round) {
      const LongTaskLock lock(kUlmar);
      unprotected += !fileIsLocked(kUlmar, "hba_lflock_");
    }
    return unprotected;
  };
  auto other = std::async(std::launch::async, work);
  EXPECT_EQ(work() + other.get(), 0);
}

TEST_F(Locks, UnknownPortsAreRefusedEachInItsWay) {
  EXPECT_EQ(PortLock(300).status(), 3u);
  EXPECT_THAT(logText(), HasSubstr("Illegal boardNumber; board=300"));
  EXPECT_EQ(LongTaskLock(6).status(), 3u);
  EXPECT_EQ(LongTaskLock(kNoSuchPort).status(), 1u);
  EXPECT_EQ(AdapterLock(kNoSuchPort).status(), 1u);
  EXPECT_EQ(releaseHbaSemaphoreByBoardNumber(6), 1u);
  EXPECT_EQ(releaseHbaSemaphoreByBoardNumber(256), 3u);
}

TEST_F(Locks, AFreePortLockIsTakenOnlyWhenNoThreadOrProcessHoldsThePort) {
  {
    const PortLock held(kBrevik);
    EXPECT_EQ(FreePortLock(kBrevik).status(), 64u);
    EXPECT_EQ(std::async(std::launch::async, [] { return FreePortLock(kBrevik).status(); }).get(), 64u);
  }
  ChildProcess other(longTaskOn(kBrevik));
  ASSERT_TRUE(holding.await());
  EXPECT_EQ(FreePortLock(kBrevik).status(), 64u);
  EXPECT_TRUE(FreePortLock(kBrevik + 1));
  finish.send();
  EXPECT_EQ(other.wait(), 0);

  const FreePortLock taken(kBrevik);
  EXPECT_TRUE(taken);
  EXPECT_TRUE(fileIsLocked(kBrevik));
  EXPECT_EQ(FreePortLock(6).status(), 3u);
}

TEST_F(Locks, ANamedLockExcludesOthersAndGivesUpAfterFiveTries) {
  int mine = -1;
  ASSERT_EQ(RM_createSemaphore(0, "list", &mine), 1u);
  const Descriptor theirs(open("/etc/cim/vorkad/misc/list.sem", O_RDWR));
  EXPECT_EQ(RM_acquireSemaphore(mine), 1u);
  EXPECT_FALSE(lockWholeFile(theirs.get(), Wait::NotAtAll));
  EXPECT_EQ(RM_releaseSemaphore(mine), 1u);
  EXPECT_TRUE(lockWholeFile(theirs.get(), Wait::NotAtAll));

  RM_closeSemaphore(mine);
  takePauses();
  EXPECT_EQ(RM_acquireSemaphore(mine), 0u);
  EXPECT_THAT(takePauses(), ElementsAre(1s, 1s, 1s, 1s, 1s));

  std::filesystem::remove_all("/etc/cim/vorkad/misc");
  makeReadOnly("/etc/cim/vorkad");
  EXPECT_EQ(RM_createSemaphore(0, "list", &mine), 0u);
}

// A named lock that another tool or an older release made open to others, and that nobody holds, may have been opened
// by any of them, who could hold it later: once taken it is replaced by one of its owner's alone.
TEST_F(Locks, ANamedLockOpenToOthersIsReplacedOnceTaken) {
  constexpr char kPath[] = "/etc/cim/vorkad/misc/list.sem";
  std::filesystem::create_directories("/etc/cim/vorkad/misc");
  const Descriptor theirs(open(kPath, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  ASSERT_EQ(fchmod(theirs.get(), 0644), 0);
  int mine = -1;
  ASSERT_EQ(RM_createSemaphore(0, "list", &mine), 1u);
  EXPECT_EQ(RM_acquireSemaphore(mine), 1u);
  EXPECT_FALSE(stillNamed(theirs.get(), kPath));
  struct stat taken {};
  ASSERT_EQ(fstat(mine, &taken), 0);
  EXPECT_EQ(taken.st_mode & ALLPERMS, 0700u);
  EXPECT_TRUE(stillNamed(mine, kPath));
  EXPECT_TRUE(lockWholeFile(theirs.get(), Wait::NotAtAll)) << "the old one is held, not the new one";
  RM_closeSemaphore(mine);
}

// A named lock that is taken anew, after a clean-up removed it or since it was open to others, is closed on exec as the
// caller's descriptor was: a child that the caller starts holds it no more than it held the first.
TEST_F(Locks, ANamedLockTakenAnewIsClosedOnExecAsItWas) {
  static constexpr char kPath[] = "/etc/cim/vorkad/misc/list.sem";
  const struct {
    const char* what;
    void (*meanwhile)();
  } cases[] = {
      {"removed", [] { std::filesystem::remove(kPath); }},
      {"open to others", [] { ASSERT_EQ(chmod(kPath, 0644), 0); }},
  };
  for (const auto& row : cases) {
    for (const bool closedOnExec : {true, false}) {
      SCOPED_TRACE(testing::Message() << row.what << (closedOnExec ? "" : ", passed on to children"));
      int mine = -1;
      ASSERT_EQ(RM_createSemaphore(0, "list", &mine), 1u);
      ASSERT_EQ(fcntl(mine, F_SETFD, closedOnExec ? FD_CLOEXEC : 0), 0);
      struct stat first {};
      ASSERT_EQ(fstat(mine, &first), 0);
      row.meanwhile();
      EXPECT_EQ(RM_acquireSemaphore(mine), 1u);
      struct stat taken {};
      ASSERT_EQ(fstat(mine, &taken), 0);
      EXPECT_NE(taken.st_ino, first.st_ino) << "not taken anew";
      EXPECT_EQ(fcntl(mine, F_GETFD), closedOnExec ? FD_CLOEXEC : 0);
      RM_closeSemaphore(mine);
    }
  }
}

// Other tools make a named lock just before the agent does, and a clean-up removes it just before the agent opens
// theirs, as the agent opens it and again each time it opens the one made in its place once it took it: each time
// costs the agent another try, never its lock.
TEST_F(Locks, ANamedLockThatOthersMakeAndACleanUpRemovesAsItIsOpenedIsTakenInTheEnd) {
  constexpr char kPath[] = "/etc/cim/vorkad/misc/list.sem";
  std::filesystem::create_directories("/etc/cim/vorkad/misc");
  for (const auto& [races, asCreated] : {std::pair{1, false}, {3, false}, {7, false}, {3, true}, {7, true}}) {
    SCOPED_TRACE(testing::Message() << races << (asCreated ? " as it is created" : " as it is taken"));
    std::filesystem::remove(kPath);
    int mine = -1;
    bool removedAsTaken = asCreated;
    bool made = false;
    int raced = 0;
    uint32_t created = asCreated ? 0 : RM_createSemaphore(0, "list", &mine);
    uint32_t taken = 0;
    {
      const BeforeFileCalls race([&](std::string_view call, const std::string& path, size_t) {
        if (!removedAsTaken && call == "flock") {
          removedAsTaken = true;
          std::filesystem::remove(kPath);
        } else if (path != kPath || raced == races) {
          return;
        } else if (call == "open" && !made) {
          made = true;
          writeFile(kPath, "");
        } else if (call == "open O_PATH" && made) {
          made = false;
          ++raced;
          std::filesystem::remove(kPath);
        }
      });
      if (asCreated) created = RM_createSemaphore(0, "list", &mine);
      taken = RM_acquireSemaphore(mine);
    }
    EXPECT_EQ(created, 1u);
    EXPECT_EQ(taken, 1u);
    EXPECT_EQ(raced, races);
    EXPECT_TRUE(stillNamed(mine, kPath));
    RM_releaseSemaphore(mine);
    RM_closeSemaphore(mine);
  }
}

// A clean-up removes a named lock twice, and another tool makes and holds a new one after the second time: an agent
// that kept its descriptor through both waits for that tool, as it would have after the first.
TEST_F(Locks, ANamedLockKeptThroughTwoRemovalsWaitsForTheHolderOfTheNewOne) {
  constexpr char kPath[] = "/etc/cim/vorkad/misc/list.sem";
  int mine = -1;
  ASSERT_EQ(RM_createSemaphore(0, "list", &mine), 1u);
  std::filesystem::remove(kPath);
  EXPECT_EQ(RM_acquireSemaphore(mine), 1u);
  EXPECT_EQ(RM_releaseSemaphore(mine), 1u);

  std::filesystem::remove(kPath);
  auto holder = holdStopped(kPath);
  Signal done;
  RM_STATUS status = 99;
  std::thread waiter([&] {
    status = RM_acquireSemaphore(mine);
    done.send();
  });
  const bool early = done.await(200);
  EXPECT_FALSE(early) << "taken while the new lock was held";
  holder->kill();
  EXPECT_TRUE(early || done.await());
  waiter.join();
  EXPECT_EQ(status, 1u);
  const Descriptor theirs(open(kPath, O_RDWR | O_CLOEXEC));
  EXPECT_FALSE(lockWholeFile(theirs.get(), Wait::NotAtAll)) << "the lock at the name is not the one taken";
  RM_closeSemaphore(mine);
}

TEST_F(Locks, AWaitOutlastsASignalStormThatTheHandlerDoesNotRestartAfter) {
  const struct {
    const char* name;
    std::string lock;
    std::function<bool()> waits;
  } cases[] = {
      {"a request on a port", "/etc/cim/vorkad/misc/hba_sflock_" + hexText(wwpn(kBrevik).wwn) + ".txt",
       [this] {
         std::vector<uint8_t> list(4096);
         uint32_t size = list.size();
         return LRM_GetHBAAttributes(wwpn(kBrevik), reinterpret_cast<RM_ATTR_LIST*>(list.data()), &size) == 0;
       }},
      {"a named lock", "/etc/cim/vorkad/misc/list.sem",
       [] {
         int lock = -1;
         const bool taken = RM_createSemaphore(0, "list", &lock) == 1 && RM_acquireSemaphore(lock) == 1;
         RM_closeSemaphore(lock);
         return taken;
       }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    auto holder = holdStopped(row.lock);
    const unsigned sentBefore = SignalStorm::sent();
    Signal done;
    bool succeeded = false;
    std::thread waiter([&] {
      {
        const SignalStorm storm(pthread_self());
        succeeded = row.waits();
      }
      done.send();
    });
    // A wait that ended has already said so, and is not waited for again.
    const bool early = done.await(300);
    EXPECT_FALSE(early) << "the wait ended while the lock was held";
    EXPECT_GT(SignalStorm::sent(), sentBefore + 10);
    holder->kill();
    EXPECT_TRUE(early || done.await());
    waiter.join();
    EXPECT_TRUE(succeeded);
  }
}

}  // namespace
}  // namespace test

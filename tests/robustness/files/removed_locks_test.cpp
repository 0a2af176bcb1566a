// Writers of one shared file in three processes, while a clean-up keeps removing the file's lock.
#include <arpa/inet.h>
#include <hbarm/host_list.h>
#include <hbarm/option_files.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <regex>
#include <thread>
#include <utility>
#include <vector>

#include "base/text.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/library_test.h"

namespace test {
namespace {

constexpr int kWriters = 3;

/// Each writer makes a change of its own in each round; afterwards the file must show every writer's change of
/// that round, and the lines that no writer touches.
struct SharedWrites {
  const char* name;
  const char* path;  ///< Where the writers and readers find the file.
  /// What the clean-up removes, and how often, in changes: after the time that so many changes take. The host list's
  /// writers take the named lock too, which would keep them apart behind the list's own lock: it goes as well, and
  /// both so often that they are seldom kept apart by it.
  std::vector<std::pair<const char*, double>> locks;
  std::string text;
  RM_STATUS (*change)(int writer, int round);
  /// What the file holds for the writer after its change of the round.
  std::string (*line)(int writer, int round);
  std::regex whole;
  /// After each round.
  size_t lines;
  /// Each writer renames its work file into place a little late, so that one let in by a removal meets it on its way.
  bool delaysRename = false;
};

void PrintTo(const SharedWrites& writes, std::ostream* out) { *out << writes.name; }

RM_IP_INFO hostAddress(int writer, int round) {
  RM_IP_INFO address{};
  const std::string text = "10." + std::to_string(writer + 1) + ".0." + std::to_string(round + 1);
  EXPECT_EQ(inet_pton(AF_INET, text.c_str(), address.address), 1);
  return address;
}

std::string hostName(int writer, int round) { return "p" + std::to_string(writer) + "r" + std::to_string(round); }

/// Adds the writer's host of the round and removes that of the round before.
RM_STATUS moveHost(int writer, int round) {
  RM_STATUS status = CRM_AddOrReplaceHostInHostFile(hostName(writer, round).c_str(), hostAddress(writer, round));
  if (round > 0)
    status |= CRM_RemoveHostInHostFile(hostName(writer, round - 1).c_str(), hostAddress(writer, round - 1));
  return status;
}

std::string hostLine(int writer, int round) {
  const std::string address = "10." + std::to_string(writer + 1) + ".0." + std::to_string(round + 1);
  return address + std::string(48 - address.size(), ' ') + "# " + hostName(writer, round) + "\n";
}

constexpr const char* kOptions[kWriters] = {"lun-queue-depth", "log-verbose", "poll-tmo"};
constexpr const char* kOptionKeys[kWriters] = {"tmfc_lun_queue_depth", "tmfc_log_verbose", "tmfc_poll_tmo"};

RM_STATUS setOption(int writer, int round) {
  const std::string change = kOptions[writer] + ("=" + std::to_string(100 + round));
  return SdpLinuxPermGlobalV1(nameOf(*sim::host().portAt(0)), change.c_str(), 0);
}

std::string optionLine(int writer, int round) {
  return kOptionKeys[writer] + ("= " + std::to_string(100 + round)) + ";\n";
}

/// As a clean-up after a crash does, every few milliseconds.
constexpr double kEveryFewChanges = 4;
/// Twice in a change.
constexpr double kWithinAChange = 0.5;

const SharedWrites kSharedWrites[] = {
    {"HostList",
     "/etc/cim/vorkad/hbahosts.lst",
     {{"/etc/cim/vorkad/hbahosts.lst.lock", kWithinAChange}, {"/etc/cim/vorkad/misc/hbahost_lock.sem", kWithinAChange}},
     "10.9.9.9 # kept\n",
     moveHost,
     hostLine,
     std::regex("10\\.9\\.9\\.9 # kept\n(10\\.[1-3]\\.0\\.[0-9]+ +# p[0-2]r[0-9]+\n)*"),
     1 + kWriters},
    {"LinuxOptions",
     "/etc/tmfc.conf",
     {{"/etc/driver/tmfc.conf.lock", kEveryFewChanges}},
     "tmfc_lun_queue_depth=1;\ntmfc_automap=1;\ntmfc_log_verbose=1;\ntmfc_poll_tmo=1;\n",
     setOption,
     optionLine,
     std::regex(
         "tmfc_lun_queue_depth= ?[0-9]+;\ntmfc_automap=1;\ntmfc_log_verbose= ?[0-9]+;\ntmfc_poll_tmo= ?[0-9]+;\n"),
     4},
    // A clean-up after a crash may remove the claims of the work names with the locks.
    {"HostListAndClaims",
     "/etc/cim/vorkad/hbahosts.lst",
     {{"/etc/cim/vorkad/hbahosts.lst.lock", kWithinAChange},
      {"/etc/cim/vorkad/misc/hbahost_lock.sem", kWithinAChange},
      {"/etc/cim/vorkad/hbahosts.lst.%.claim", kWithinAChange}},
     "10.9.9.9 # kept\n",
     moveHost,
     hostLine,
     std::regex("10\\.9\\.9\\.9 # kept\n(10\\.[1-3]\\.0\\.[0-9]+ +# p[0-2]r[0-9]+\n)*"),
     1 + kWriters,
     true},
    {"LinuxOptionsAndClaims",
     "/etc/tmfc.conf",
     {{"/etc/driver/tmfc.conf.lock", kWithinAChange}, {"/etc/driver/tmfc.conf.%.claim", kWithinAChange}},
     "tmfc_lun_queue_depth=1;\ntmfc_automap=1;\ntmfc_log_verbose=1;\ntmfc_poll_tmo=1;\n",
     setOption,
     optionLine,
     std::regex(
         "tmfc_lun_queue_depth= ?[0-9]+;\ntmfc_automap=1;\ntmfc_log_verbose= ?[0-9]+;\ntmfc_poll_tmo= ?[0-9]+;\n"),
     4,
     true},
};

/// While it lives, each rename onto the file comes 2 ms late, where the row asks for it.
std::unique_ptr<BeforeFileCalls> lateRenames(const SharedWrites& writes) {
  if (!writes.delaysRename) return nullptr;
  return std::make_unique<BeforeFileCalls>([file = std::filesystem::weakly_canonical(writes.path).string()](
                                               std::string_view call, const std::string& path, size_t) {
    if (call == "rename" && path == file) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
}

/// Removes the lock of `data`, and starts a writer that the removal lets in, with an option change of its own.
std::thread letInANewcomer(const std::string& data, std::atomic<std::thread::id>& id, RM_STATUS& answer) {
  unlink((data + ".lock").c_str());
  return std::thread([&id, &answer] {
    id = std::this_thread::get_id();
    answer = setOption(1, 7);
  });
}

/// Both writers answered success, and the file holds both their options, whole.
void expectBothOptions(RM_STATUS firsts, RM_STATUS newcomers) {
  EXPECT_EQ(firsts, 0u);
  EXPECT_EQ(newcomers, 0u);
  const std::string text = readFile("/etc/tmfc.conf");
  EXPECT_TRUE(hbarm::contains(text, optionLine(0, 5))) << text;
  EXPECT_TRUE(hbarm::contains(text, optionLine(1, 7))) << text;
  EXPECT_TRUE(std::regex_match(text, kSharedWrites[1].whole)) << text;
}

/// The Linux driver file, reached through its link at /etc/tmfc.conf, as on a host.
class RemovedLock : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    writeFile("/etc/driver/tmfc.conf", "");
    std::filesystem::remove("/etc/tmfc.conf");
    std::filesystem::create_symlink("driver/tmfc.conf", "/etc/tmfc.conf");
  }
};

class RemovedLocks : public RemovedLock, public testing::WithParamInterface<SharedWrites> {
 protected:
  void SetUp() override {
    RemovedLock::SetUp();
    writeFile(std::filesystem::weakly_canonical(writes.path), writes.text);
  }

  const SharedWrites& writes = GetParam();
};

INSTANTIATE_TEST_SUITE_P(Each, RemovedLocks, testing::ValuesIn(kSharedWrites), testing::PrintToStringParamName());

TEST_P(RemovedLocks, LoseNoChangeAndShowNoReaderACutFile) {
  constexpr int kRounds = 150;
  // The clean-up keeps pace with the writers, as slow as they may be under a sanitizer or a loaded machine: it
  // removes each lock after the time that a change takes times the row's share.
  const auto began = std::chrono::steady_clock::now();
  {
    const auto late = lateRenames(writes);
    ASSERT_EQ(writes.change(0, 0), 0u);
  }
  const std::chrono::duration<double, std::micro> aChange = std::chrono::steady_clock::now() - began;
  // Each writer has a signal of its own to begin a round, so that none runs ahead into the next.
  Signal go[kWriters];
  Signal done;
  std::list<ChildProcess> writers;
  for (int index = 0; index < kWriters; ++index) {
    writers.emplace_back([&, index] {
      const auto late = lateRenames(writes);
      int failures = 0;
      for (int round = 0; round < kRounds && go[index].await(); ++round) {
        failures += writes.change(index, round) != 0;
        done.send();
      }
      return failures;
    });
  }

  std::atomic<int> cutReads = 0;
  std::string cutRead;
  int lost = 0;
  {
    const std::jthread cleanUp([&](const std::stop_token& stop) {
      std::vector<std::chrono::steady_clock::time_point> removed(writes.locks.size());
      while (!stop.stop_requested()) {
        for (size_t i = 0; i < writes.locks.size(); ++i) {
          const auto [lock, changes] = writes.locks[i];
          if (std::chrono::steady_clock::now() - removed[i] < changes * aChange) continue;
          unlink(lock);
          removed[i] = std::chrono::steady_clock::now();
        }
        std::this_thread::sleep_for(kWithinAChange * aChange / 4);
      }
    });
    const std::jthread reader([&](const std::stop_token& stop) {
      while (!stop.stop_requested()) {
        const std::string text = readFile(writes.path);
        if (!std::regex_match(text, writes.whole) && cutReads++ == 0) cutRead = text;
      }
    });
    for (int round = 0; round < kRounds; ++round) {
      for (Signal& writer : go) writer.send();
      for (int writer = 0; writer < kWriters; ++writer) ASSERT_TRUE(done.await()) << "round " << round;
      const std::string text = readFile(writes.path);
      for (int writer = 0; writer < kWriters; ++writer) lost += !hbarm::contains(text, writes.line(writer, round));
      lost += static_cast<size_t>(std::ranges::count(text, '\n')) != writes.lines;
    }
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(cutReads, 0) << "first: \"" << cutRead << '"';
  for (ChildProcess& writer : writers) EXPECT_EQ(writer.wait(), 0);
  const std::string text = readFile(writes.path);
  EXPECT_TRUE(std::regex_match(text, writes.whole)) << text;
}

// A writer let in by a removed lock while another is between its last check and its rename: the other must rename
// neither the newcomer's half-made work file nor over a text that the newcomer read before it, and both changes stay.
// The newcomer is held up where it first looks at the work name, before it has one of its own, or where it writes
// its own or looks whether the other's is still held; or it goes on until it waits at the other's claim, or, where the
// claim kept nobody out, until it writes a work file of its own.
// Other writers may make the lock just before a writer does, and a clean-up remove it just before the writer opens
// theirs, however often the writer tries: each such try costs it a pass, never its change.
TEST_F(RemovedLock, ThatOthersMakeAndACleanUpRemovesAsItIsOpenedCostsAPassNotTheChange) {
  writeFile("/etc/driver/tmfc.conf", kSharedWrites[1].text);
  const std::string lock = std::filesystem::weakly_canonical("/etc/tmfc.conf").string() + ".lock";
  for (const int races : {1, 3, 7}) {
    SCOPED_TRACE(races);
    int raced = 0;
    bool made = false;
    {
      const BeforeFileCalls race([&](std::string_view call, const std::string& path, size_t) {
        if (path != lock || raced == races) return;
        if (call == "open" && !made) {
          made = true;
          writeFile(lock, "");
        } else if (call == "open O_PATH" && made) {
          made = false;
          ++raced;
          unlink(lock.c_str());
        }
      });
      EXPECT_EQ(setOption(0, races), 0u);
    }
    EXPECT_EQ(raced, races);
    EXPECT_TRUE(hbarm::contains(readFile("/etc/tmfc.conf"), optionLine(0, races)));
  }
}

TEST_F(RemovedLock, LetsTheWriterItLetsInLoseNoChangeAtTheRename) {
  const std::string data = std::filesystem::weakly_canonical("/etc/tmfc.conf");
  const std::string work = data + ".%";
  const std::string claim = work + ".claim";
  using Meets = std::function<bool(std::string_view call, const std::string& path)>;
  const auto atFirst = [&work](std::vector<std::string_view> calls) -> Meets {
    return [&work, calls](std::string_view call, const std::string& path) {
      return path.starts_with(work) && std::ranges::find(calls, call) != calls.end();
    };
  };
  const auto atTheClaimOrItsOwnWrite = [&] {
    return [&work, &claim, removed = false, flocks = 0](std::string_view call, const std::string& path) mutable {
      removed |= call == "unlink" && path == claim;
      const bool waits = call == "flock" && path == claim && ++flocks == 2 && !removed;
      return waits || (call == "write" && path == work);
    };
  };
  const struct {
    const char* name;
    Meets meets;
  } meetings[] = {{"BeforeItsWorkFile", atFirst({"open"})},
                  {"AtItsWorkFile", atFirst({"write", "flock"})},
                  {"AtTheClaim", atTheClaimOrItsOwnWrite()}};
  for (const auto& meeting : meetings) {
    SCOPED_TRACE(meeting.name);
    writeFile("/etc/driver/tmfc.conf", kSharedWrites[1].text);
    Signal newcomerAtTheWorkName;
    Signal renamed;
    std::thread newcomer;
    std::atomic<std::thread::id> newcomerId;
    RM_STATUS newcomers = 99;
    RM_STATUS firsts = 99;
    {
      bool letIn = false;
      std::atomic<bool> met = false;
      const BeforeFileCalls race([&](std::string_view call, const std::string& path, size_t) {
        if (!letIn && call == "rename" && path == data) {
          letIn = true;
          newcomer = letInANewcomer(data, newcomerId, newcomers);
          EXPECT_TRUE(newcomerAtTheWorkName.await(5'000));
          return;
        }
        if (std::this_thread::get_id() == newcomerId.load() && meeting.meets(call, path) && !met.exchange(true)) {
          newcomerAtTheWorkName.send();
          EXPECT_TRUE(renamed.await(5'000));
        }
      });
      firsts = setOption(0, 5);
      renamed.send();
      newcomer.join();
    }
    expectBothOptions(firsts, newcomers);
  }
}

// A writer whose lock a clean-up removed comes to the work name while the newcomer that the removal let in is still
// making its own: between its making and its flock, or as the first removes it for one left behind. Neither may take
// the other's work file for its own or for one left behind, and both changes stay, backup and all.
TEST_F(RemovedLock, LetsNoWriterTakeAnothersWorkFileForOneLeftBehind) {
  struct Order {
    const char* name;
    bool heldAsItIsRemoved;  ///< The newcomer takes its flock as the first writer removes what it found.
  };
  for (const Order order : {Order{"BeforeItIsHeld", false}, Order{"HeldAsItIsRemoved", true}}) {
    SCOPED_TRACE(order.name);
    writeFile("/etc/driver/tmfc.conf", kSharedWrites[1].text);
    std::filesystem::remove("/etc/driver/tmfc.conf.old");
    const std::string data = std::filesystem::weakly_canonical("/etc/tmfc.conf");
    const std::string workName = data + ".%";
    const auto firstId = std::this_thread::get_id();
    Signal newcomerMaking;  // Between making what it holds at the work name and its flock.
    Signal newcomerGoesOn;
    Signal newcomerStepped;
    Signal newcomerMovedOn;  // To its rename, or to a wait at the work name.
    std::thread newcomer;
    std::atomic<std::thread::id> newcomerId;
    RM_STATUS newcomers = 99;
    RM_STATUS firsts = 99;
    {
      bool letIn = false;
      bool removed = false;
      bool wrote = false;
      int newcomersFlocks = 0;
      bool stepped = false;
      bool movedOn = false;
      const BeforeFileCalls race([&](std::string_view call, const std::string& path, size_t) {
        const bool atTheWorkName = path.starts_with(workName);
        if (std::this_thread::get_id() == firstId) {
          if (!letIn && call == "open" && atTheWorkName) {
            letIn = true;
            newcomer = letInANewcomer(data, newcomerId, newcomers);
            EXPECT_TRUE(newcomerMaking.await(5'000));
          } else if (order.heldAsItIsRemoved && letIn && !removed && call == "unlink" && atTheWorkName) {
            removed = true;
            newcomerGoesOn.send();
            EXPECT_TRUE(newcomerStepped.await(5'000));
          } else if (letIn && !wrote && call == "fsync" && path == workName) {
            wrote = true;
            newcomerGoesOn.send();
            EXPECT_TRUE(newcomerMovedOn.await(5'000));
          }
          return;
        }
        if (std::this_thread::get_id() != newcomerId.load()) return;
        if (newcomersFlocks == 1 && !stepped) {
          stepped = true;
          newcomerStepped.send();
        }
        if (call == "flock" && atTheWorkName && ++newcomersFlocks == 1) {
          newcomerMaking.send();
          EXPECT_TRUE(newcomerGoesOn.await(5'000));
        } else if (!movedOn && ((call == "flock" && atTheWorkName) || (call == "rename" && path == data))) {
          movedOn = true;
          newcomerMovedOn.send();
        }
      });
      firsts = setOption(0, 5);
      newcomerGoesOn.send();
      newcomerMovedOn.send();
      newcomer.join();
    }
    expectBothOptions(firsts, newcomers);
    EXPECT_TRUE(std::regex_match(readFile("/etc/driver/tmfc.conf.old"), kSharedWrites[1].whole));
  }
}

}  // namespace
}  // namespace test

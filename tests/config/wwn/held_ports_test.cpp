// Changes behind a port that another process holds, for a download or because it was stopped there.
#include <atomic>
#include <filesystem>
#include <thread>

#include "config/wwn/agent_program.h"
#include "config/wwn/name_change.h"
#include "runtime/registry/adapter_locks.h"
#include "support/file_faults.h"
#include "support/lock_holder.h"

namespace test {
namespace {

class HeldPort : public NameChange {
 protected:
  /// In the agent: the port's lock and features are asked for once, before another holds the port.
  void asksForThePortOnce(Signal& ready, Signal& held) {
    EXPECT_EQ(read(kBrevik, 1).first, 1u);
    ready.send();
    ASSERT_TRUE(held.await());
  }

  /// In the agent: its requests are refused where another process's, or another thread's, would wait.
  static void becomeServer() {
    hbarm::closeHbaSemaphore();
    ASSERT_EQ(hbarm::createHbaSemaphore(hbarm::kServerMode), 0u);
  }

  /// Asks until the worker has the change; each call answers that it is in progress. False, and the test failed,
  /// where the worker never took it.
  [[nodiscard]] bool queue(uint32_t board, NamePair names, uint32_t type) {
    const std::string taken = "Ready to acquire semaphor. Board = " + std::to_string(board) + ".";
    const bool queued = eventually([&] {
      EXPECT_EQ(changeOnce(board, names, type), Answer(97, 0));
      return wwnLog().find(taken) != std::string::npos;
    });
    EXPECT_TRUE(queued) << "The worker never took board " << board << "'s change.";
    return queued;
  }

  /// In the agent, with the file's lock held by another: board 2's unchecked change finds it busy, and then its port
  /// taken by another, who holds it between `ready` and `held`. The clocks stand still from here on.
  void waitsForItsPortAfterTheFile(Signal& ready, Signal& held) {
    freezeClock(1'800'000'000);
    EXPECT_EQ(read(kBrevik, 1).first, 1u);
    // Set-ups try the file's lock too.
    ASSERT_TRUE(logged("[InitializeProc] All objects (after resync.)"));
    ASSERT_TRUE(queue(kBrevik, kNew, 1 | kUnchecked));
    ASSERT_TRUE(logged(kFoundBusy));
    ready.send();
    ASSERT_TRUE(held.await());
    ASSERT_TRUE(logged(kPortTakenMeanwhile));
  }

  /// A line for wwn_agent.
  std::string call(const char* verb, uint32_t board, NamePair names, uint32_t type) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %016llx %016llx %016llx %u", verb,
                  static_cast<unsigned long long>(port(board).wwpn), static_cast<unsigned long long>(names.wwpn),
                  static_cast<unsigned long long>(names.wwnn), type);
    return line;
  }

  /// Asks until the answer is no longer that it is in progress.
  Answer untilAnswered(uint32_t board, NamePair names, uint32_t type) {
    Answer answer;
    EXPECT_TRUE(eventually([&] { return (answer = changeOnce(board, names, type)).first != 97; }))
        << "Board " << board << "'s change still answered that it was in progress.";
    return answer;
  }
};

// The port's wait has no limit of its own, and does not count in the file's 10 s.
TEST_F(HeldPort, AChangeThatWaitedLongForItsPortStillWaitsForTheFilesLock) {
  Signal ready, held, waited, tried, released;
  const auto changer = startAgent([&] {
    asksForThePortOnce(ready, held);
    freezeClock(1'800'000'000);
    EXPECT_EQ(changeOnce(kBrevik, kNew, 1 | kUnchecked), Answer(97, 0));
    ASSERT_TRUE(logged("Ready to acquire semaphor. Board = 2."));
    advanceClock(11s);
    waited.send();
    ASSERT_TRUE(logged(kFoundBusy));
    // It holds its port now, between its tries of the file, and so keeps other ports' changes waiting.
    EXPECT_EQ(changeOnce(kFennix, kOther, 1 | kUnchecked), Answer(97, 0));
    EXPECT_THAT(wwnLog(), HasSubstr("WWNMgmt is performing changes on other port(s)."));
    advanceClock(9'900ms);
    EXPECT_EQ(changeOnce(kBrevik, kNew, 1 | kUnchecked), Answer(97, 0));
    released.send();
    Answer collected;
    EXPECT_TRUE(eventually([&] { return (collected = changeOnce(kBrevik, kNew, 1 | kUnchecked)).first != 97; }));
    EXPECT_EQ(collected, Answer(0, 6));
  });
  ASSERT_TRUE(ready.await());
  auto portHolder = holdStopped(portLock(kBrevik));
  auto fileHolder = holdStopped(kFile + ".lock");
  held.send();
  ASSERT_TRUE(waited.await());
  portHolder->kill();
  ASSERT_TRUE(released.await(5'000));
  fileHolder->kill();
  EXPECT_EQ(changer->wait(), 0);
  EXPECT_EQ(recordedChange(kBrevik), Reading(2, kNew.wwpn));
}

/// Whether the change behind the held port is checked.
struct ChangeKind {
  const char* name;
  uint32_t type;

  friend void PrintTo(const ChangeKind& row, std::ostream* out) { *out << row.name; }
};

class AgentStartedBehindAHeldPort : public HeldPort, public testing::WithParamInterface<ChangeKind> {};
INSTANTIATE_TEST_SUITE_P(ItsOwnProgram, AgentStartedBehindAHeldPort,
                         testing::Values(ChangeKind{"Checked", 1}, ChangeKind{"Unchecked", 1 | kUnchecked}),
                         [](const auto& row) { return row.param.name; });

// The agent's first call on the port comes while another holds it, so the board is set up behind the hold. Its change
// waits for the port until LRM_ExitLib, and the identical call after LRM_InitLib collects that end and queues nothing.
TEST_P(AgentStartedBehindAHeldPort, CollectsTheEndOfItsChangeAfterARestart) {
  const uint32_t type = GetParam().type;
  constexpr NamePair kThird{0x2001025357CC0001, 0x2000025357CC0001};
  std::filesystem::create_directories(std::filesystem::path(portLock(kBrevik)).parent_path());
  const auto holder = holdStopped(portLock(kBrevik));
  AgentProgram program;
  ASSERT_EQ(program.ask("init"), "0");
  const std::string changeHeld = call("change", kBrevik, kNew, type);
  ASSERT_TRUE(eventually([&] {
    EXPECT_EQ(program.ask(changeHeld), "97 0");
    return wwnLog().find("Ready to acquire semaphor. Board = 2.") != std::string::npos;
  })) << "The worker never took the held port's change.";
  const auto untilAnswered = [&](const std::string& change) {
    std::string answer;
    EXPECT_TRUE(eventually([&] { return (answer = program.ask(change)) != "97 0"; }))
        << "\"" << change << "\" still answered that it was in progress.";
    return answer;
  };
  ASSERT_EQ(untilAnswered(call("change", kFennix, kOther, type)), "0 6");
  int exitTook = -1;
  ASSERT_EQ(std::sscanf(program.ask("exit").c_str(), "0 %d", &exitTook), 1);
  EXPECT_LT(exitTook, 1000) << "LRM_ExitLib took so many milliseconds.";
  ASSERT_EQ(program.ask("init"), "0");
  EXPECT_EQ(program.ask(changeHeld), "64 0");
  holder->kill();
  // A change queued for the port would be made first, now that it is free.
  EXPECT_EQ(untilAnswered(call("change", kFennix, kThird, type)), "0 6");
  EXPECT_TRUE(program.end());
  EXPECT_EQ(sim::storedNames(port(kBrevik)), factory(kBrevik));
  EXPECT_EQ(recordedChange(kBrevik), Reading(0, 0));
}

// A checked change asked once, behind the hold, and then left for another port's, which takes its discovery, was never
// queued: there is no end to collect after a restart. Its next call starts anew, and its names are made once the
// holder lets go.
TEST_F(HeldPort, AChangeLeftBeforeItWasQueuedStartsAnewAfterARestart) {
  std::filesystem::create_directories(std::filesystem::path(portLock(kBrevik)).parent_path());
  auto holder = holdStopped(portLock(kBrevik));
  AgentProgram program;
  ASSERT_EQ(program.ask("init"), "0");
  char readHeld[64];
  std::snprintf(readHeld, sizeof readHeld, "read %016llx 1", static_cast<unsigned long long>(port(kBrevik).wwpn));
  // Its first call sets the board up, and the worker then the others.
  EXPECT_EQ(program.ask(readHeld).substr(0, 4), "0 1 ");
  ASSERT_TRUE(logged("[InitializeProc] All objects (after resync.)"));
  const std::string changeHeld = call("change", kBrevik, kNew, 1);
  EXPECT_EQ(program.ask(changeHeld), "97 0");
  ASSERT_EQ(timesLogged("Starting Discovery."), 1u);
  std::string answer;
  EXPECT_TRUE(eventually([&] { return (answer = program.ask(call("change", kFennix, kOther, 1))) != "97 0"; }));
  EXPECT_EQ(answer, "0 6");
  ASSERT_EQ(program.ask("exit").substr(0, 2), "0 ");
  ASSERT_EQ(program.ask("init"), "0");
  EXPECT_EQ(program.ask(changeHeld), "97 0");
  EXPECT_EQ(timesLogged("Starting Discovery."), 2u);
  holder->kill();
  EXPECT_TRUE(eventually([&] { return (answer = program.ask(changeHeld)) != "97 0"; }));
  EXPECT_EQ(answer, "0 6");
  EXPECT_TRUE(program.end());
  EXPECT_EQ(timesLogged("Failed to acquired semaphor"), 0u);
  EXPECT_EQ(sim::storedNames(port(kBrevik)), kNew);
  EXPECT_EQ(recordedChange(kBrevik), Reading(2, kNew.wwpn));
}

/// How the wait ends of a change that found the file's lock busy, and then its port held by another.
struct AfterABusyFile {
  const char* name;
  bool server;
  bool exits;  ///< LRM_ExitLib while the port is held; otherwise the holders let go 11 s later.
  Answer answer;

  friend void PrintTo(const AfterABusyFile& row, std::ostream* out) { *out << row.name; }
};

class ChangeBehindABusyFile : public HeldPort, public testing::WithParamInterface<AfterABusyFile> {};
INSTANTIATE_TEST_SUITE_P(ThenAHeldPort, ChangeBehindABusyFile,
                         testing::Values(AfterABusyFile{"LetGoElevenSecondsLater", false, false, {0, 6}},
                                         AfterABusyFile{"LibraryStoppedMeanwhile", false, true, {64, 0}},
                                         AfterABusyFile{"RefusedToAServer", true, false, {64, 0}}),
                         [](const auto& row) { return row.param.name; });

// The file's 10 s count only while its lock is found busy: a client's wait for its port in between has no limit but
// the library's stop, and a server is refused at once. Only a change that was not made answers that its port was held.
TEST_P(ChangeBehindABusyFile, WaitsForItsPortApartFromTheFilesTenSeconds) {
  const auto [name, server, exits, answer] = GetParam();
  Signal ready, held, waited, released;
  auto fileHolder = holdStopped(kFile + ".lock");
  const auto changer = startAgent([&] {
    if (server) becomeServer();
    freezeClock(1'800'000'000);
    EXPECT_EQ(read(kBrevik, 1).first, 1u);
    ASSERT_TRUE(queue(kBrevik, kNew, 1));
    ASSERT_TRUE(logged(kFoundBusy));
    ready.send();
    ASSERT_TRUE(held.await());
    if (server) {
      EXPECT_EQ(untilAnswered(kBrevik, kNew, 1), answer);
      return;
    }
    ASSERT_TRUE(logged(kPortTakenMeanwhile));
    advanceClock(11s);
    if (exits) {
      EXPECT_TRUE(returnsInTime([] { LRM_ExitLib(); }));
      ASSERT_EQ(LRM_InitLib(), 0u);
      EXPECT_EQ(changeOnce(kBrevik, kNew, 1), answer);
      return;
    }
    waited.send();
    ASSERT_TRUE(released.await());
    EXPECT_EQ(untilAnswered(kBrevik, kNew, 1), answer);
  });
  ASSERT_TRUE(ready.await());
  // The change has found the file busy, and lets go of its port between its tries.
  auto portHolder = holdStopped(portLock(kBrevik));
  held.send();
  if (!server && !exits) {
    ASSERT_TRUE(waited.await());
    fileHolder->kill();
    portHolder->kill();
    released.send();
  }
  EXPECT_EQ(changer->wait(), 0);
  const bool made = answer.first == 0;
  EXPECT_EQ(recordedChange(kBrevik), made ? Reading(2, kNew.wwpn) : Reading(0, 0));
  EXPECT_EQ(sim::storedNames(port(kBrevik)), made ? kNew : factory(kBrevik));
}

// The file's 10 s count only while its lock is found busy: once its port is free again, a change has all that it had
// left of them, however long another held the port in between.
TEST_F(HeldPort, AChangeBackFromAPortWaitHasTheRestOfTheFilesTenSeconds) {
  Signal ready, held, counting, released;
  auto fileHolder = holdStopped(kFile + ".lock");
  const auto changer = startAgent([&] {
    ASSERT_NO_FATAL_FAILURE(waitsForItsPortAfterTheFile(ready, held));
    advanceClock(11s);
    // The worker tries the file's lock only while it holds the port, so these tries come after the port is free.
    std::atomic<int> tries = 0;
    const BeforeFileCalls eachTry([&](std::string_view call, const std::string& path, size_t /*number*/) {
      if (call == "flock" && path == kFile + ".lock") ++tries;
    });
    const std::string gaveUp = "The record file's lock stayed busy.";
    const auto triesTwiceMore = [&] {
      const int before = tries;
      EXPECT_TRUE(eventually([&] { return tries >= before + 2 || wwnLog().find(gaveUp) != std::string::npos; }))
          << "The change tried the file's lock no more.";
    };
    counting.send();
    triesTwiceMore();
    advanceClock(9'900ms);
    triesTwiceMore();
    EXPECT_EQ(changeOnce(kBrevik, kNew, 1 | kUnchecked), Answer(97, 0));
    released.send();
    EXPECT_EQ(untilAnswered(kBrevik, kNew, 1 | kUnchecked), Answer(0, 6));
  });
  ASSERT_TRUE(ready.await());
  auto portHolder = holdStopped(portLock(kBrevik));
  held.send();
  ASSERT_TRUE(counting.await());
  portHolder->kill();
  ASSERT_TRUE(released.await());
  fileHolder->kill();
  EXPECT_EQ(changer->wait(), 0);
  EXPECT_EQ(recordedChange(kBrevik), Reading(2, kNew.wwpn));
  EXPECT_EQ(sim::storedNames(port(kBrevik)), kNew);
}

// A change that found the file's lock busy and then waited for its port answers, when LRM_ExitLib ends that wait at a
// moment when the port is free, that the file could not be written: the file is what held it up in the end.
TEST_F(HeldPort, AChangeEndedOnceItsPortIsFreeAnswersThatTheFileStayedBusy) {
  Signal ready, held, inDiscovery, freeThePort, portFree, go;
  auto fileHolder = holdStopped(kFile + ".lock");
  const auto changer = startAgent([&] {
    ASSERT_NO_FATAL_FAILURE(waitsForItsPortAfterTheFile(ready, held));
    // The worker runs the discovery that another port's change asks for between two of its tries of the port; it is
    // kept there until the port is free and the library is stopping, so that its last try found the port held.
    std::atomic<bool> keepsItThere = true;
    const BeforeFileCalls inTheDiscovery([&](std::string_view call, const std::string& path, size_t /*number*/) {
      if (call != "flock" || path != portLock(kUlmar) || !keepsItThere.exchange(false)) return;
      inDiscovery.send();
      go.await();
    });
    ASSERT_TRUE(eventually([&] {
      EXPECT_EQ(changeOnce(kFennix, kOther, 1), Answer(97, 0));
      return wwnLog().find("Starting Discovery.") != std::string::npos;
    })) << "The other port's change never asked for a discovery.";
    ASSERT_TRUE(inDiscovery.await()) << "The worker never ran the discovery.";
    freeThePort.send();
    ASSERT_TRUE(portFree.await());
    std::thread stopping([] { LRM_ExitLib(); });
    EXPECT_TRUE(eventually([] { return hbarm::gMainWWNMgmt.ThreadsTerminated(); }));
    go.send();
    stopping.join();
    ASSERT_EQ(LRM_InitLib(), 0u);
    EXPECT_EQ(changeOnce(kBrevik, kNew, 1 | kUnchecked), Answer(179, 0));
  });
  ASSERT_TRUE(ready.await());
  auto portHolder = holdStopped(portLock(kBrevik));
  held.send();
  ASSERT_TRUE(freeThePort.await());
  portHolder->kill();
  portFree.send();
  EXPECT_EQ(changer->wait(), 0);
  EXPECT_EQ(recordedChange(kBrevik), Reading(0, 0));
  EXPECT_EQ(sim::storedNames(port(kBrevik)), factory(kBrevik));
}

/// What another process holds of a port, and whether the agent is a client or a server.
struct PortHolding {
  const char* name;
  bool server;
  const char* lock;  ///< "sflock" for the port's lock, which every request takes; "lflock" for a long task's own.
  bool holdsUp;      ///< Whether the agent's change then waits for the port, or is refused.

  friend void PrintTo(const PortHolding& row, std::ostream* out) { *out << row.name; }
};

class CheckedChangeBehindAHeldPort : public HeldPort, public testing::WithParamInterface<PortHolding> {};
INSTANTIATE_TEST_SUITE_P(Holdings, CheckedChangeBehindAHeldPort,
                         testing::Values(PortHolding{"ClientBehindARequest", false, "sflock", true},
                                         PortHolding{"ServerBehindARequest", true, "sflock", true},
                                         PortHolding{"ServerBehindALongTask", true, "lflock", true},
                                         PortHolding{"ClientBesideALongTasksOwnLock", false, "lflock", false}),
                         [](const auto& row) { return row.param.name; });

// The default change needs a discovery of every port's fabric. A client's change then waits for its port until the
// library stops; a server's is refused at once. The other ports' changes, the sibling's included, are made meanwhile.
TEST_P(CheckedChangeBehindAHeldPort, HoldsUpOnlyThatPortsChange) {
  const auto [name, server, lock, holdsUp] = GetParam();
  constexpr uint32_t kSibling = kBrevik + 1;
  constexpr NamePair kThird{0x2001025357CC0001, 0x2000025357CC0001};
  Signal ready, held;
  const auto changer = startAgent([&] {
    if (server) becomeServer();
    for (const uint32_t board : {kSibling, kFennix}) read(board, 1);
    asksForThePortOnce(ready, held);
    // Each wait ends the story where it fails: a discovery stuck behind the port would make every later one fail too.
    if (holdsUp && !server) {
      ASSERT_TRUE(queue(kBrevik, kNew, 1));
    } else {
      ASSERT_EQ(untilAnswered(kBrevik, kNew, 1), holdsUp ? Answer(64, 0) : Answer(0, 6));
    }
    const std::string leftOut = "Board 2 is held by another: its fabric is left out of the discovery.";
    EXPECT_EQ(wwnLog().find(leftOut) != std::string::npos, holdsUp);
    ASSERT_EQ(change(kSibling, kThird, 1), Answer(0, 6));
    ASSERT_EQ(change(kFennix, kOther, 1), Answer(0, 6));
    if (holdsUp && !server) {
      EXPECT_EQ(changeOnce(kBrevik, kNew, 1), Answer(97, 0));
    }
    ASSERT_TRUE(returnsInTime([] { LRM_ExitLib(); })) << "LRM_ExitLib had not returned.";
    if (server || !holdsUp) return;
    ASSERT_EQ(LRM_InitLib(), 0u);
    EXPECT_EQ(changeOnce(kBrevik, kNew, 1), Answer(64, 0));
  });
  ASSERT_TRUE(ready.await());
  const auto holder = holdStopped(portLock(kBrevik, lock));
  held.send();
  EXPECT_EQ(changer->wait(), 0);
  EXPECT_EQ(sim::storedNames(port(kBrevik)), holdsUp ? factory(kBrevik) : kNew);
  EXPECT_EQ(sim::storedNames(port(kSibling)), kThird);
  EXPECT_EQ(sim::storedNames(port(kFennix)), kOther);
  EXPECT_EQ(recordedChange(kBrevik), holdsUp ? Reading(0, 0) : Reading(2, kNew.wwpn));
}

/// How the agent whose change waits behind a stopped holder of its port ends.
struct PortWaitEnd {
  const char* name;
  bool exits;  ///< LRM_ExitLib, and a change that then answers the wait's end; otherwise the agent is killed.

  friend void PrintTo(const PortWaitEnd& row, std::ostream* out) { *out << row.name; }
};

class ChangeBehindAHeldPort : public HeldPort, public testing::WithParamInterface<PortWaitEnd> {};
INSTANTIATE_TEST_SUITE_P(Ends, ChangeBehindAHeldPort,
                         testing::Values(PortWaitEnd{"LibraryStopped", true}, PortWaitEnd{"Killed", false}),
                         [](const auto& row) { return row.param.name; });

TEST_P(ChangeBehindAHeldPort, HoldsUpNeitherOtherPortsNorTheLibrarysStop) {
  const bool exits = GetParam().exits;
  Signal ready, held, made, killed;
  const auto changer = startAgent([&] {
    asksForThePortOnce(ready, held);
    EXPECT_EQ(changeOnce(kBrevik, kNew, 1 | kUnchecked), Answer(97, 0));
    ASSERT_TRUE(logged("Ready to acquire semaphor. Board = 2."));
    EXPECT_EQ(change(kFennix, kOther, 1 | kUnchecked), Answer(0, 6));
    EXPECT_EQ(changeOnce(kBrevik, kNew, 1 | kUnchecked), Answer(97, 0));
    if (!exits) {
      made.send();
      killed.await();
    }
    EXPECT_TRUE(returnsInTime([] { LRM_ExitLib(); }));
    ASSERT_EQ(LRM_InitLib(), 0u);
    // Nothing was recorded for it, and the caller may ask again.
    EXPECT_EQ(changeOnce(kBrevik, kNew, 1 | kUnchecked), Answer(64, 0));
    EXPECT_EQ(read(kBrevik, 4), Reading(9, 0));
  });
  ASSERT_TRUE(ready.await());
  const auto holder = holdStopped(portLock(kBrevik));
  held.send();
  if (exits) {
    EXPECT_EQ(changer->wait(), 0);
  } else {
    ASSERT_TRUE(made.await());
    changer->kill();
  }
  EXPECT_EQ(recordedChange(kBrevik), Reading(0, 0));
  EXPECT_EQ(recordedChange(kFennix), Reading(2, kOther.wwpn));
  agent([&] {
    EXPECT_EQ(read(kBrevik, 4), Reading(9, 0));
    EXPECT_EQ(read(kFennix, 4), Reading(6, kOther.wwpn));
  });
  EXPECT_EQ(sim::storedNames(port(kFennix)), kOther);
  EXPECT_EQ(sim::storedNames(port(kBrevik)), factory(kBrevik));
}

}  // namespace
}  // namespace test

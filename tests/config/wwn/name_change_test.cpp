#include <hbarm/attributes.h>
#include <hbarm/firmware_params.h>

#include <filesystem>
#include <mutex>
#include <new>
#include <thread>

#include "adapter/port_names.h"
#include "config/wwn/name_change.h"
#include "sim/firmware/flash/regions.h"
#include "sim/hbaapi/vendor_library.h"
#include "support/file_faults.h"
#include "support/lock_holder.h"

namespace {
bool refuseArrays = false;
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return refuseArrays ? nullptr : operator new[](size);
}

namespace test {
namespace {

class NameChangeOn : public NameChange, public testing::WithParamInterface<uint32_t> {
 protected:
  const uint32_t board = GetParam();
  const NamePair original = factory(board);
};
INSTANTIATE_TEST_SUITE_P(BothGenerations, NameChangeOn, testing::Values(kUlmar, kBrevik));

TEST_P(NameChangeOn, AStoredChangeIsPendingUntilTheRebootAndCanBeRestored) {
  agent([&] { EXPECT_EQ(change(board, kNew, 1), Answer(0, 6)); });
  EXPECT_EQ(sim::storedNames(port(board)), kNew);
  std::string file = readFile(kFile);
  ASSERT_THAT(file, SizeIs(6 * 96));
  const sim::Memory record(&file[board * 96], 96);
  EXPECT_EQ(record.le32(0), board);
  EXPECT_EQ(record.wwn(52), original.wwpn);
  EXPECT_EQ(record.wwn(76), kNew.wwnn);
  EXPECT_THAT(record.bytes(84, 12), ElementsAre(2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0));

  agent([&] {
    EXPECT_EQ(read(board, 4), Reading(6, kNew.wwpn));
    EXPECT_EQ(read(board, 1), Reading(1, original.wwpn));
  });
  sim::coldBoot(port(board));
  agent([&] {
    EXPECT_EQ(read(board, 3), Reading(4, kNew.wwpn));
    EXPECT_EQ(read(board, 4), Reading(9, 0));
    EXPECT_EQ(read(board, 2), Reading(0, original.wwpn));
    EXPECT_EQ(restore(board, 0), Answer(0, 6));
    EXPECT_THAT(wwnLog(), Not(HasSubstr("Starting Discovery")));
  });
  sim::coldBoot(port(board));
  EXPECT_EQ(port(board).wwpn, original.wwpn);
}

TEST_P(NameChangeOn, AVolatileChangeRunsAfterAWarmRebootUntilItIsRestored) {
  agent([&] {
    EXPECT_EQ(read(board, 0), Reading(9, 0));
    EXPECT_EQ(changeOnce(board, original, 0), Answer(89, 13));
    EXPECT_EQ(change(board, kNew, 0), Answer(0, 5));
    EXPECT_EQ(changeOnce(board, kOther, 0), Answer(89, 0));
  });
  agent([&] { EXPECT_EQ(read(board, 4), Reading(5, kNew.wwpn)); });
  sim::warmBoot(port(board));
  agent([&] {
    EXPECT_EQ(read(board, 3), Reading(3, kNew.wwpn));
    EXPECT_EQ(read(board, 0), Reading(1, kNew.wwpn));
    EXPECT_EQ(read(board, 1), Reading(2, original.wwpn));
    EXPECT_EQ(restore(board, 1), Answer(0, 6));
  });
  sim::warmBoot(port(board));
  EXPECT_EQ(port(board).wwpn, original.wwpn);
}

TEST_F(NameChange, ANameThatTheFabricAssignsIsNoVolatileChange) {
  port(kBrevik).part<sim::Names>().volatilePair = kNew;
  sim::warmBoot(port(kBrevik));
  agent([&] {
    ASSERT_EQ(CRM_SetFwParamFaPwwn(wwpn(kBrevik), 1), 0u);
    EXPECT_EQ(read(kBrevik, 3), Reading(14, kNew.wwpn));
    EXPECT_EQ(read(kBrevik, 0), Reading(9, 0));
    EXPECT_EQ(change(kBrevik, kOther, 1), Answer(0, 6));
    EXPECT_EQ(read(kBrevik, 4), Reading(9, kOther.wwpn));
  });
}

// The worker sets up every board but the one asked first, and must see that one runs volatile names: they would
// outlive a warm reboot and hide the names of a non-volatile change.
TEST_F(NameChange, ANonVolatileChangeClearsTheVolatileNamesOfABoardThatTheWorkerSetUp) {
  port(kBrevik).part<sim::Names>().volatilePair = kNew;
  sim::warmBoot(port(kBrevik));
  agent([&] {
    EXPECT_EQ(read(kUlmar, 3).first, 4u);
    ASSERT_TRUE(logged("All objects"));
    EXPECT_EQ(read(kBrevik, 3), Reading(3, kNew.wwpn));
    EXPECT_EQ(change(kBrevik, kOther, 1), Answer(0, 6));
  });
  EXPECT_EQ(port(kBrevik).part<sim::Names>().volatilePair, std::nullopt);
  sim::warmBoot(port(kBrevik));
  EXPECT_EQ(port(kBrevik).wwpn, kOther.wwpn);
}

TEST_F(NameChange, AColdRebootLosesAVolatileChange) {
  agent([&] { EXPECT_EQ(change(kBrevik, kNew, 0), Answer(0, 5)); });
  sim::coldBoot(port(kBrevik));
  agent([&] { EXPECT_EQ(read(kBrevik, 4), Reading(9, 0)); });
  EXPECT_THAT(wwnLog(), HasSubstr("(cold reboot detected. Configured Volatile WWN lost!). Board 2\n"));
  EXPECT_THAT(wwnLog(), ContainsRegex("^~{51}\n World Wide Name Management\n Run date: .{24}\n\n~{51}\n"));
  EXPECT_THAT(wwnLog(), ContainsRegex("\\*{53}\n\\*New object \\(before resync.\\)\n\\*{53}\nBoard:         2\n"));

  // The loss is written down with the next write, of whatever board, and is not found again.
  agent([&] { EXPECT_EQ(change(kUlmar, kOther, 1), Answer(0, 6)); });
  std::string file = readFile(kFile);
  ASSERT_THAT(file, SizeIs(6 * 96));
  EXPECT_EQ(sim::Memory(&file[kBrevik * 96], 96).le32(84), 0u) << "no volatile change pending";
  std::filesystem::remove("/etc/cim/vorkad/wwnmgmt.log");
  agent([&] { EXPECT_EQ(read(kBrevik, 4), Reading(9, 0)); });
  EXPECT_THAT(wwnLog(), Not(HasSubstr("cold reboot detected")));
}

TEST_F(NameChange, NamesInUseOrOutOfFormAreNeverWritten) {
  sim::vendorLibrary().listsInReverse = true;
  agent([&] {
    const sim::Wwn array = host.fabric.remotePorts[0].wwpn;
    EXPECT_EQ(change(kBrevik, {array, kNew.wwnn}, 1), Answer(91, 10));
    EXPECT_EQ(change(kBrevik, {factory(kFennix).wwpn, kNew.wwnn}, 1), Answer(91, 10));
    EXPECT_EQ(change(kBrevik, {kNew.wwpn, kNew.wwpn}, 1), Answer(90, 0));
    EXPECT_EQ(change(kBrevik, {0x4000000000000001, kNew.wwnn}, 1), Answer(5, 0));

    for (sim::Port* each : host.ports()) each->cablePlugged = each->instance == kBrevik;
    EXPECT_EQ(change(kBrevik, {host.fabric.name, kNew.wwnn}, 1), Answer(91, 10));
    EXPECT_THAT(port(kBrevik).part<sim::Regions>().writes, IsEmpty());
    EXPECT_FALSE(exists(kFile));
    // What only the port itself sees may be its own earlier name.
    EXPECT_EQ(change(kBrevik, {array, kNew.wwnn}, 1), Answer(0, 6));
  });
  EXPECT_THAT(wwnLog(), HasSubstr("RM_STATUS_ERROR_WWN_DUPLICATE. PortType: \"N_Port (Fabric)\"\n"));
}

TEST_F(NameChange, ZeroNamesAreNoRestoreOfNamesThatCannotBeRead) {
  agent([&] {
    sim::Regions& regions = port(kBrevik).part<sim::Regions>();
    regions.remove(32);
    EXPECT_EQ(change(kBrevik, {0, 0}, 1).first, 5u);
    EXPECT_THAT(regions.writes, IsEmpty());
    EXPECT_EQ(sim::storedNames(port(kBrevik)), factory(kBrevik));
  });
}

TEST_F(NameChange, AnEarlyWriteKeepsWhatTheFileHoldsForOtherBoards) {
  agent([&] {
    EXPECT_EQ(change(kBrevik, kNew, 1), Answer(0, 6));
    EXPECT_EQ(change(5, kOther, 1), Answer(0, 6));
  });
  sim::coldBoot(port(kBrevik));
  // The activation is found, and the file written, before any other board is set up.
  agent([&] {
    EXPECT_EQ(read(kBrevik, 4), Reading(9, 0));
    EXPECT_EQ(change(3, {1, 1}, 1 | kUnchecked), Answer(0, 6));
  });
  agent([&] { EXPECT_EQ(read(5, 4), Reading(6, kOther.wwpn)); });
}

struct TwoAgents {
  const char* name;
  bool oneAfterTheOther;  ///< The second changes its board only after the first has ended.

  friend void PrintTo(const TwoAgents& row, std::ostream* out) { *out << row.name; }
};

class ChangesOfTwoAgents : public NameChange, public testing::WithParamInterface<TwoAgents> {};
INSTANTIATE_TEST_SUITE_P(Timings, ChangesOfTwoAgents,
                         testing::Values(TwoAgents{"AtOnce", false}, TwoAgents{"OneAfterTheOther", true}),
                         [](const auto& row) { return row.param.name; });

// Each agent has set up both boards before either changes one, so that a write from its own records alone would
// put back the other's board as it was.
TEST_P(ChangesOfTwoAgents, KeepBothPendingChanges) {
  const auto storyOf = [&](uint32_t board, NamePair names, Signal& ready, Signal& go) {
    return [&, board, names] {
      EXPECT_EQ(read(kUlmar, 4), Reading(9, 0));
      EXPECT_EQ(read(kBrevik, 4), Reading(9, 0));
      ready.send();
      ASSERT_TRUE(go.await());
      EXPECT_EQ(change(board, names, 1), Answer(0, 6));
    };
  };
  std::map<uint32_t, std::map<uint32_t, sim::Data>> asShipped;
  for (const uint32_t board : {kUlmar, kBrevik}) asShipped[board] = port(board).part<sim::Regions>().present();
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove(kFile);
    {
      const auto lock = host.lock();
      for (auto& [board, regions] : asShipped) host.portAt(board)->part<sim::Regions>().adopt(regions, {});
    }
    Signal firstReady, firstGo, secondReady, secondGo;
    const auto first = storyOf(kUlmar, kNew, firstReady, firstGo);
    const auto second = storyOf(kBrevik, kOther, secondReady, secondGo);

    const auto secondAgent = startAgent(second);
    ASSERT_TRUE(secondReady.await());
    const auto firstAgent = startAgent(first);
    ASSERT_TRUE(firstReady.await());
    firstGo.send();
    const bool oneAfterTheOther = GetParam().oneAfterTheOther;
    const int firstEnded = oneAfterTheOther ? firstAgent->wait() : 0;
    secondGo.send();
    EXPECT_EQ(oneAfterTheOther ? firstEnded : firstAgent->wait(), 0);
    EXPECT_EQ(secondAgent->wait(), 0);

    std::string file = readFile(kFile);
    ASSERT_THAT(file, SizeIs(6 * 96));
    for (const auto& [board, names] : {std::pair(kUlmar, kNew), std::pair(kBrevik, kOther)}) {
      const sim::Memory record(&file[board * 96], 96);
      EXPECT_EQ(record.wwn(68), names.wwpn) << board;
      EXPECT_EQ(record.le32(84), 2u) << board;
    }
    // The boards that the two agents changed hold both changes for the next agent.
    EXPECT_EQ(sim::storedNames(port(kUlmar)), kNew);
    EXPECT_EQ(sim::storedNames(port(kBrevik)), kOther);
    EXPECT_EQ(startAgent([&] {
                EXPECT_EQ(read(kUlmar, 4), Reading(6, kNew.wwpn));
                EXPECT_EQ(read(kBrevik, 4), Reading(6, kOther.wwpn));
              })->wait(),
              0);
    if (HasFailure()) break;
  }
}

TEST_F(NameChange, AShortFileGivesItsWholeRecordsAndNothingOfTheNext) {
  agent([&] {
    EXPECT_EQ(change(kBrevik, kNew, 1), Answer(0, 6));
    EXPECT_EQ(change(3, kOther, 1), Answer(0, 6));
  });
  std::filesystem::resize_file(kFile, 4 * 96 - 1);
  std::filesystem::remove("/etc/cim/vorkad/wwnmgmt.log");
  agent([&] {
    EXPECT_EQ(read(kBrevik, 4), Reading(6, kNew.wwpn));
    EXPECT_EQ(read(3, 4), Reading(9, 0));
  });
  EXPECT_THAT(wwnLog(), HasSubstr("[ReadExecute] Failed to do buff->read(inFile)\n"));
}

TEST_F(NameChange, OneChangeRunsAtATimeAndItsResultGoesToTheNextCall) {
  agent([&] {
    Signal writing;
    Signal mayFinish;
    driver.before(118, [&](const sim::Request& request) {
      if (request.word(0) != kBrevik || request.buffers[1].u8(1) != 3) return;
      writing.send();
      mayFinish.await();
    });
    port(kBrevik).part<sim::Regions>().writeStatus = 1;
    std::jthread rival([&] { changeOnce(kBrevik, kNew, 1 | kUnchecked); });
    EXPECT_EQ(changeOnce(kBrevik, kNew, 1 | kUnchecked).first, 97u);
    rival.join();
    ASSERT_TRUE(writing.await());
    EXPECT_EQ(changeOnce(kFennix, kOther, 1 | kUnchecked), Answer(97, 0));
    EXPECT_EQ(read(kBrevik, 3).second, port(kBrevik).wwpn);
    mayFinish.send();

    EXPECT_EQ(change(kFennix, kOther, 1 | kUnchecked), Answer(0, 6));
    EXPECT_EQ(changeOnce(kBrevik, kOther, 0), Answer(1, 0));
    EXPECT_EQ(read(kBrevik, 4), Reading(9, 0));
    EXPECT_EQ(change(kFennix, kOther, 2 | kUnchecked), Answer(1, 0));
  });
}

// Requests read the hand-over while the worker writes it, which the thread sanitizer sees unless both hold one lock.
TEST_F(NameChange, RequestsCollectTheWholeResultWhileTheWorkerHandsItOver) {
  agent([&] {
    for (const uint32_t board : {kUlmar, kBrevik, kFennix}) {
      EXPECT_EQ(change(board, kNew, 1 | kUnchecked), Answer(0, 6)) << board;
    }
  });
}

TEST_F(NameChange, AChangeUnderWayIsFinishedAndWrittenDownBeforeTheLibraryStops) {
  agent([&] {
    Signal writing;
    driver.before(118, [&](const sim::Request& request) {
      if (request.buffers[1].u8(1) != 3) return;
      writing.send();
      eventually([] { return hbarm::gMainWWNMgmt.ThreadsTerminated(); });
    });
    changeOnce(kFennix, kNew, 1 | kUnchecked);
    ASSERT_TRUE(writing.await());
    LRM_ExitLib();
    EXPECT_TRUE(exists(kFile));
    EXPECT_EQ(changeOnce(kFennix, kNew, 1), Answer(190, 0));

    LRM_InitLib();
    EXPECT_EQ(changeOnce(kFennix, kNew, 1), Answer(0, 6));
    EXPECT_EQ(change(kBrevik, kOther, 0), Answer(0, 5));
  });
}

TEST_F(NameChange, RequestsAreRefusedWithoutMemoryPointersOrASuitableBoard) {
  host.add(sim::olderAdapter(0xF800));
  host.add(sim::olderAdapter(0xF700));
  agent([&] {
    uint32_t word = 0;
    HBA_NAME name{};
    refuseArrays = true;
    EXPECT_EQ(hbarm::gMainWWNMgmt.WWNMgmtInit(true, wwpn(0)), 186u);
    EXPECT_EQ(LRM_GetWWNCapability(wwpn(0), &word), 190u);
    refuseArrays = false;
    EXPECT_EQ(LRM_GetWWNCapability({}, &word), 190u);

    EXPECT_EQ(_IntWWNMgmtAvailable(wwpn(7), &word), 92u);
    EXPECT_TRUE(eventually([] { return wwnLog().find("All objects") != std::string::npos; }));
    EXPECT_EQ(LRM_RestoreWWN(wwpn(7), 0, &word), 92u);
    EXPECT_EQ(LRM_GetWWNCapability(wwpn(0), &word), 0u);
    EXPECT_EQ(word, 0x100Cu);
    EXPECT_EQ(LRM_GetWWNCapability(wwpn(6), &word), 0u);
    EXPECT_EQ(word, 0x1004u);
    EXPECT_EQ(changeOnce(6, kNew, 0), Answer(89, 0));

    EXPECT_EQ(LRM_ReadWWN(wwpn(0), 3, &name, nullptr, &word), 186u);
    EXPECT_EQ(LRM_ReadWWN(wwpn(0), 4, nullptr, nullptr, &word), 0u);
    EXPECT_EQ(read(0, 5), Reading(0, 0));
    EXPECT_EQ(LRM_RestoreWWN(wwpn(0), 2, &word), 0u);
  });
}

/// What keeps wwnmgmt.dat from being written, and whatever must stay to keep it so.
struct Unwritable {
  const char* name;
  std::function<std::unique_ptr<ChildProcess>()> make;
  const char* logged = "[WriteExecute] Failed to do buff->write(outFile)\n";

  friend void PrintTo(const Unwritable& row, std::ostream* out) { *out << row.name; }
};

const std::string kRepository = "/etc/cim/vorkad/RMRepository";

/// A cause that needs nothing kept alive.
std::unique_ptr<ChildProcess> noKeeper(const std::function<void()>& make) {
  make();
  return nullptr;
}

class UnrecordedChange : public NameChange, public testing::WithParamInterface<Unwritable> {};
INSTANTIATE_TEST_SUITE_P(
    Causes, UnrecordedChange,
    testing::Values(Unwritable{"FullVolume", [] { return noKeeper([] { fillVolume(kRepository); }); }},
                    Unwritable{"ReadOnlyFolder", [] { return noKeeper([] { makeReadOnly(kRepository); }); }},
                    Unwritable{"LockIsAFolder",
                               [] {
                                 return noKeeper([] {
                                   std::filesystem::remove(kFile + ".lock");
                                   std::filesystem::create_directory(kFile + ".lock");
                                 });
                               }},
                    Unwritable{"WorkFileIsAFolder",
                               [] { return noKeeper([] { std::filesystem::create_directory(kFile + ".%"); }); }},
                    Unwritable{
                        "LockHeldByAStoppedProcess",
                        [] {
                          letPausesMoveTheClock();
                          return holdStopped(kFile + ".lock");
                        },
                        "[WWNMgmtChange(DiscoveryProc)] The record file's lock stayed busy. Board 2: the change is "
                        "not made.\n"}),
    [](const auto& row) { return row.param.name; });

// The earlier change is pending on the adapter and in the file; the later one must reach neither.
TEST_P(UnrecordedChange, FailsAndLeavesTheAdapterAsTheFileHasIt) {
  mountVolume(kRepository, 64 << 10);
  agent([&] { EXPECT_EQ(change(kBrevik, kOther, 1), Answer(0, 6)); });
  const std::string before = readFile(kFile);
  const auto keeper = GetParam().make();
  agent([&] {
    EXPECT_EQ(change(kBrevik, kNew, 1), Answer(179, 0));
    EXPECT_EQ(read(kBrevik, 4), Reading(6, kOther.wwpn));
  });
  EXPECT_EQ(sim::storedNames(port(kBrevik)), kOther);
  EXPECT_EQ(readFile(kFile), before);
  EXPECT_THAT(wwnLog(), HasSubstr(GetParam().logged));
  agent([&] { EXPECT_EQ(read(kBrevik, 4), Reading(6, kOther.wwpn)); });
}

TEST_F(NameChange, AChangeThatTheAdapterRefusesIsTakenBackFromTheFile) {
  agent([&] {
    port(kBrevik).part<sim::Regions>().writeStatus = 1;
    EXPECT_EQ(change(kBrevik, kNew, 1 | kUnchecked), Answer(1, 0));
  });
  agent([&] { EXPECT_EQ(read(kBrevik, 4), Reading(9, 0)); });
}

// A change that waits for the file's lock holds nothing else. The clock stands still, so only the library's stop ends
// that wait.
TEST_F(NameChange, AStoppedHolderOfTheFilesLockHoldsUpOnlyTheChangeThatWritesIt) {
  const auto holder = holdStopped(kFile + ".lock");
  freezeClock(1'800'000'000);
  const auto readersAnswer = [this](uint32_t board) {
    uint32_t word = 0;
    std::vector<uint8_t> list(4096);
    uint32_t size = list.size();
    EXPECT_TRUE(returnsInTime([&, board] {
      for (const uint32_t kind : {1, 3, 4}) read(board, kind);
      EXPECT_EQ(LRM_GetWWNCapability(wwpn(board), &word), 0u);
      EXPECT_EQ(LRM_GetHBAAttributes(wwpn(board), reinterpret_cast<RM_ATTR_LIST*>(list.data()), &size), 0u);
    })) << board;
  };
  const auto changesAnswer = [this](uint32_t board, Answer answer) {
    EXPECT_TRUE(returnsInTime([&, board] { EXPECT_EQ(changeOnce(board, kNew, 1 | kUnchecked), answer); }));
  };

  Signal waiting;
  Signal othersAnswered;
  const auto first = startAgent([&] {
    changesAnswer(kBrevik, {97, 0});
    ASSERT_TRUE(logged("Ready to acquire semaphor. Board = 2."));
    for (const uint32_t board : {kUlmar, kBrevik}) readersAnswer(board);
    changesAnswer(kBrevik, {97, 0});
    changesAnswer(kUlmar, {97, 0});
    waiting.send();
    ASSERT_TRUE(othersAnswered.await());

    EXPECT_TRUE(returnsInTime([] { LRM_ExitLib(); }));
    ASSERT_EQ(LRM_InitLib(), 0u);
    EXPECT_EQ(changeOnce(kBrevik, kNew, 1), Answer(179, 0));
    EXPECT_EQ(read(kBrevik, 4), Reading(9, 0));
  });
  ASSERT_TRUE(waiting.await());
  EXPECT_EQ(startAgent([&] {
              readersAnswer(kBrevik);
              changesAnswer(kBrevik, {97, 0});
            })->wait(),
            0);
  othersAnswered.send();
  EXPECT_EQ(first->wait(), 0);
  EXPECT_EQ(sim::storedNames(port(kBrevik)), factory(kBrevik));
  EXPECT_FALSE(exists(kFile));
}

struct Holding {
  const char* name;
  std::chrono::milliseconds length;
  Answer answer;
  /// The file's lock, or the claim of its work name, which a writer at work holds once a clean-up removed its lock.
  const char* held = ".lock";

  friend void PrintTo(const Holding& row, std::ostream* out) { *out << row.name; }
};

class ChangeBehindAStoppedHolder : public NameChange, public testing::WithParamInterface<Holding> {};
INSTANTIATE_TEST_SUITE_P(Lengths, ChangeBehindAStoppedHolder,
                         testing::Values(Holding{"LetGoJustBeforeTenSeconds", 9'900ms, {0, 6}},
                                         Holding{"HeldPastTenSeconds", 10'100ms, {179, 0}},
                                         Holding{"ClaimLetGoJustBeforeTenSeconds", 9'900ms, {0, 6}, ".%.claim"},
                                         Holding{"ClaimHeldPastTenSeconds", 10'100ms, {179, 0}, ".%.claim"}),
                         [](const auto& row) { return row.param.name; });

// Only the clock moves the worker's wait along, and it ends only at its limit, counted from when the worker first found
// the lock busy.
TEST_P(ChangeBehindAStoppedHolder, WaitsTenSecondsForTheFilesLock) {
  const auto [name, length, answer, held] = GetParam();
  const bool letGo = answer.first == 0;
  auto holder = holdStopped(kFile + held);
  Signal heldOn, released;
  const auto changer = startAgent([&] {
    freezeClock(1'800'000'000);
    EXPECT_EQ(changeOnce(kBrevik, kNew, 1 | kUnchecked), Answer(97, 0));
    ASSERT_TRUE(logged(kFoundBusy));
    advanceClock(length);
    if (letGo) {
      EXPECT_EQ(changeOnce(kBrevik, kNew, 1 | kUnchecked), Answer(97, 0));
      heldOn.send();
      ASSERT_TRUE(released.await());
    }
    Answer collected;
    EXPECT_TRUE(eventually([&] { return (collected = changeOnce(kBrevik, kNew, 1 | kUnchecked)).first != 97; }));
    EXPECT_EQ(collected, answer);
  });
  if (letGo) {
    ASSERT_TRUE(heldOn.await());
    holder->kill();
    released.send();
  }
  EXPECT_EQ(changer->wait(), 0);
}

// A checked change's discovery serves the next change request of any port: a change asked once and then left for
// another port's is never queued, and its next call starts anew with a discovery of its own.
TEST_F(NameChange, ADiscoveryServesTheNextChangeRequestOfAnyPort) {
  agent([&] {
    EXPECT_EQ(read(kBrevik, 1).first, 1u);
    ASSERT_TRUE(logged("[InitializeProc] All objects (after resync.)"));
    EXPECT_EQ(changeOnce(kBrevik, kNew, 1), Answer(97, 0));
    ASSERT_EQ(timesLogged("Starting Discovery."), 1u);
    ASSERT_TRUE(eventually([&] {
      EXPECT_EQ(changeOnce(kFennix, kOther, 1), Answer(97, 0));
      return timesLogged("Items discovered") == 1;
    })) << "The other port's change never took the discovery.";
    Answer made;
    EXPECT_TRUE(eventually([&] { return (made = changeOnce(kFennix, kOther, 1)).first != 97; }));
    EXPECT_EQ(made, Answer(0, 6));
    EXPECT_EQ(changeOnce(kBrevik, kNew, 1), Answer(97, 0));
    EXPECT_EQ(timesLogged("Starting Discovery."), 2u);
    EXPECT_EQ(change(kBrevik, kNew, 1), Answer(0, 6));
    EXPECT_EQ(timesLogged("Ready to acquire semaphor. Board = 2."), 1u);
  });
  EXPECT_EQ(sim::storedNames(port(kBrevik)), kNew);
  EXPECT_EQ(sim::storedNames(port(kFennix)), kOther);
}

// Without a pause between its tries, the worker would keep a core busy for the whole of its wait.
TEST_F(NameChange, AChangePausesBetweenItsTriesOfABusyFilesLock) {
  const auto holder = holdStopped(kFile + ".lock");
  agent([&] {
    freezeClock(1'800'000'000);
    EXPECT_EQ(read(kBrevik, 1).first, 1u);
    // Set-ups try the file's lock too.
    ASSERT_TRUE(logged("[InitializeProc] All objects (after resync.)"));
    std::mutex guard;
    std::vector<std::pair<std::thread::id, std::vector<std::chrono::microseconds>>> tries;
    {
      const BeforeFileCalls eachTry([&](std::string_view call, const std::string& path, size_t /*number*/) {
        if (call != "flock" || path != kFile + ".lock") return;
        const std::lock_guard lock(guard);
        if (tries.size() < 6) tries.emplace_back(std::this_thread::get_id(), takePauses());
      });
      EXPECT_EQ(changeOnce(kBrevik, kNew, 1 | kUnchecked), Answer(97, 0));
      EXPECT_TRUE(eventually([&] {
        const std::lock_guard lock(guard);
        return tries.size() == 6;
      }));
      EXPECT_TRUE(returnsInTime([] { LRM_ExitLib(); }));
    }
    for (size_t i = 1; i < tries.size(); ++i) {
      EXPECT_EQ(tries[i].first, tries[0].first);
      EXPECT_THAT(tries[i].second, ElementsAre(20ms)) << i;
    }
  });
}

class ReaderThatClearsAPendingChange;

/// What makes a pending change stale before a reader's board set-up finds it, which then writes the file.
struct Outdated {
  const char* name;
  void (ReaderThatClearsAPendingChange::*outdate)();

  friend void PrintTo(const Outdated& row, std::ostream* out) { *out << row.name; }
};

class ReaderThatClearsAPendingChange : public NameChange, public testing::WithParamInterface<Outdated> {
 public:
  void activate() { sim::coldBoot(port(kBrevik)); }
  /// As another tool does that puts back the names the port runs with.
  void putBackStoredNames() {
    const NamePair running = factory(kBrevik);
    agent([running] {
      EXPECT_EQ(hbarm::ChangeAdapterWWN(kBrevik, sim::toSnia(running.wwpn), sim::toSnia(running.wwnn), 1), 0u);
    });
  }
};
INSTANTIATE_TEST_SUITE_P(Causes, ReaderThatClearsAPendingChange,
                         testing::Values(Outdated{"Activated", &ReaderThatClearsAPendingChange::activate},
                                         Outdated{"PutBack", &ReaderThatClearsAPendingChange::putBackStoredNames}),
                         [](const auto& row) { return row.param.name; });

TEST_P(ReaderThatClearsAPendingChange, OnlyTriesTheFilesLock) {
  agent([&] { EXPECT_EQ(change(kBrevik, kNew, 1), Answer(0, 6)); });
  (this->*GetParam().outdate)();
  const auto holder = holdStopped(kFile + ".lock");
  agent([&] {
    freezeClock(1'800'000'000);
    EXPECT_TRUE(returnsInTime([&] { EXPECT_EQ(read(kBrevik, 4), Reading(9, 0)); }));
  });
  EXPECT_EQ(recordedChange(kBrevik), Reading(2, kNew.wwpn));
}

}  // namespace
}  // namespace test

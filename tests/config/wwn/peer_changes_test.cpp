// Several agents and one record file: what each leaves in it for the others, and what the adapter holds.
#include "adapter/port_names.h"
#include "config/wwn/name_change.h"
#include "sim/firmware/flash/regions.h"
#include "support/lock_holder.h"

namespace test {
namespace {

struct TakeBack {
  const char* name;
  bool lockHeld;  ///< A stopped process holds the file's lock for longer than the change waits to take itself back.

  friend void PrintTo(const TakeBack& row, std::ostream* out) { *out << row.name; }
};

class RefusedChange : public NameChange, public testing::WithParamInterface<TakeBack> {};
INSTANTIATE_TEST_SUITE_P(TakeBacks, RefusedChange,
                         testing::Values(TakeBack{"AtOnce", false}, TakeBack{"ByTheNextWrite", true}),
                         [](const auto& row) { return row.param.name; });

// The first agent set the board up before the second changed it, so its own record of the board shows no change.
TEST_P(RefusedChange, LeavesTheChangeOfAnotherAgentPending) {
  const bool lockHeld = GetParam().lockHeld;
  Signal setUp, changed, refusing, held, tookBack, released;
  const auto first = startAgent([&] {
    EXPECT_EQ(read(kBrevik, 4), Reading(9, 0));
    setUp.send();
    ASSERT_TRUE(changed.await());
    if (lockHeld) {
      letPausesMoveTheClock();
      stopStoredNameWrites(kBrevik, refusing, held);
    }
    port(kBrevik).part<sim::Regions>().writeStatus = 1;
    EXPECT_EQ(change(kBrevik, kNew, 1 | kUnchecked), Answer(1, 0));
    if (!lockHeld) return;
    tookBack.send();
    ASSERT_TRUE(released.await());
    EXPECT_EQ(change(kFennix, kNew, 1 | kUnchecked), Answer(0, 6));
  });
  ASSERT_TRUE(setUp.await());
  agent([&] { EXPECT_EQ(change(kBrevik, kOther, 1), Answer(0, 6)); });
  changed.send();
  if (lockHeld) {
    ASSERT_TRUE(refusing.await());
    auto holder = holdStopped(kFile + ".lock");
    held.send();
    ASSERT_TRUE(tookBack.await());
    holder->kill();
    released.send();
  }
  EXPECT_EQ(first->wait(), 0);

  EXPECT_EQ(recordedChange(kBrevik), Reading(2, kOther.wwpn));
  agent([&] { EXPECT_EQ(read(kBrevik, 4), Reading(6, kOther.wwpn)); });
  EXPECT_EQ(sim::storedNames(port(kBrevik)), kOther);
}

// As a writer that keeps no lock, or an older release, would: the record is no longer the change's to take back.
TEST_F(NameChange, ARefusedChangeLeavesARecordWrittenSinceAlone) {
  Signal writing, written;
  const auto changer = startAgent([&] {
    stopStoredNameWrites(kBrevik, writing, written);
    port(kBrevik).part<sim::Regions>().writeStatus = 1;
    EXPECT_EQ(change(kBrevik, kNew, 1 | kUnchecked), Answer(1, 0));
  });
  ASSERT_TRUE(writing.await());
  std::string file = readFile(kFile);
  ASSERT_THAT(file, SizeIs(6 * 96));
  sim::Memory(&file[kBrevik * 96], 96).setWwn(68, kOther.wwpn);
  writeFile(kFile, file);
  written.send();
  EXPECT_EQ(changer->wait(), 0);
  EXPECT_EQ(recordedChange(kBrevik), Reading(2, kOther.wwpn));
}

class ChangeThatNeverReachedTheAdapter;

/// An agent whose change is recorded, or would be, and never reaches the adapter.
struct LostChange {
  const char* name;
  void (ChangeThatNeverReachedTheAdapter::*lose)();

  friend void PrintTo(const LostChange& row, std::ostream* out) { *out << row.name; }
};

class ChangeThatNeverReachedTheAdapter : public NameChange, public testing::WithParamInterface<LostChange> {
 public:
  void killWhileItWaitsForThePort() {
    Signal ready, held, waiting, killed;
    const auto changer = startAgent([&] {
      // The port's features are asked once, before the port is held.
      EXPECT_EQ(read(kBrevik, 1).first, 1u);
      ready.send();
      ASSERT_TRUE(held.await());
      EXPECT_EQ(changeOnce(kBrevik, kNew, 1 | kUnchecked), Answer(97, 0));
      ASSERT_TRUE(logged("Ready to acquire semaphor. Board = 2."));
      waiting.send();
      killed.await();
    });
    ASSERT_TRUE(ready.await());
    const auto holder = holdStopped(portLock(kBrevik));
    held.send();
    ASSERT_TRUE(waiting.await());
    changer->kill();
  }

  void stopTheLibraryWhileItIsTakenBack() {
    Signal writing, held;
    const auto changer = startAgent([&] {
      port(kBrevik).part<sim::Regions>().writeStatus = 1;
      stopStoredNameWrites(kBrevik, writing, held);
      EXPECT_EQ(changeOnce(kBrevik, kNew, 1 | kUnchecked), Answer(97, 0));
      ASSERT_TRUE(logged("Low-level error encountered on Board 2."));
      EXPECT_TRUE(returnsInTime([] { LRM_ExitLib(); }));
    });
    ASSERT_TRUE(writing.await());
    const auto holder = holdStopped(kFile + ".lock");
    held.send();
    EXPECT_EQ(changer->wait(), 0);
  }
};
INSTANTIATE_TEST_SUITE_P(Ends, ChangeThatNeverReachedTheAdapter,
                         testing::Values(LostChange{"KilledWhileItWaitsForAStoppedHolderOfThePort",
                                                    &ChangeThatNeverReachedTheAdapter::killWhileItWaitsForThePort},
                                         LostChange{
                                             "LibraryStoppedWhileTheRefusedChangeIsTakenBack",
                                             &ChangeThatNeverReachedTheAdapter::stopTheLibraryWhileItIsTakenBack}),
                         [](const auto& row) { return row.param.name; });

TEST_P(ChangeThatNeverReachedTheAdapter, IsNotPendingForTheNextAgent) {
  (this->*GetParam().lose)();
  const NamePair original = factory(kBrevik);
  EXPECT_EQ(sim::storedNames(port(kBrevik)), original);
  agent([&] { EXPECT_EQ(read(kBrevik, 4), Reading(9, 0)); });
  sim::coldBoot(port(kBrevik));
  agent([&] {
    EXPECT_EQ(read(kBrevik, 4), Reading(9, 0));
    EXPECT_EQ(read(kBrevik, 3), Reading(4, original.wwpn));
  });
}

/// Names that another tool writes to the adapter behind the record of a change.
struct Overwritten {
  const char* name;
  uint32_t kind;
  RM_WWN_STATUS pending;
  bool ownNames;  ///< Names of the tool's own, which the adapter then runs after the next boot; else the running ones.
};

class ChangeThatAnotherToolOverwrote : public NameChange, public testing::WithParamInterface<Overwritten> {};
INSTANTIATE_TEST_SUITE_P(Kinds, ChangeThatAnotherToolOverwrote,
                         testing::Values(Overwritten{"StoredNamesPutBack", 1, 6, false},
                                         Overwritten{"StoredNamesOfItsOwn", 1, 6, true},
                                         Overwritten{"VolatileNamesOfItsOwn", 0, 5, true}),
                         [](const auto& row) { return row.param.name; });

// What the adapter holds is what the next boot runs, so that is what the next agent reports and records.
TEST_P(ChangeThatAnotherToolOverwrote, LeavesThePendingChangeThatTheAdapterHolds) {
  const auto [name, kind, pending, ownNames] = GetParam();
  agent([&] { EXPECT_EQ(change(kBrevik, kNew, kind), Answer(0, pending)); });
  const NamePair written = ownNames ? kOther : factory(kBrevik);
  agent([&] {
    EXPECT_EQ(hbarm::ChangeAdapterWWN(kBrevik, sim::toSnia(written.wwpn), sim::toSnia(written.wwnn), kind), 0u);
  });
  const Reading expected = ownNames ? Reading(pending, kOther.wwpn) : Reading(9, 0);
  agent([&] { EXPECT_EQ(read(kBrevik, 4), expected); });
  EXPECT_EQ(recordedChange(kBrevik), ownNames ? Reading(kind + 1, kOther.wwpn) : Reading(0, 0));
  EXPECT_THAT(wwnLog(), HasSubstr(ownNames ? "[Resync] Configured WWNs not on the adapter (the adapter's own names "
                                             "recorded as pending). Board 2\n"
                                           : "[Resync] Configured WWNs not on the adapter (pending change dropped). "
                                             "Board 2\n"));
  agent([&] { EXPECT_EQ(read(kBrevik, 4), expected); });
  // Until the reboot, the non-volatile names are those that run, and a restore goes back to them.
  const NamePair running = factory(kBrevik);
  agent([&] {
    EXPECT_EQ(read(kBrevik, 1), Reading(1, running.wwpn));
    EXPECT_EQ(restore(kBrevik, 1 | kUnchecked), Answer(0, 6));
  });
  EXPECT_EQ(sim::storedNames(port(kBrevik)), running);
}

// The file holds the change from just before its adapter command; a board set up meanwhile must not take it for one
// that never got there.
TEST_F(NameChange, AChangeUnderWayIsNotTakenForOneThatTheAdapterLacks) {
  Signal writing, finish, setUp, mayRead;
  const auto changer = startAgent([&] {
    stopStoredNameWrites(kBrevik, writing, finish);
    EXPECT_EQ(change(kBrevik, kNew, 1 | kUnchecked), Answer(0, 6));
  });
  ASSERT_TRUE(writing.await());
  ASSERT_EQ(recordedChange(kBrevik), Reading(2, kNew.wwpn));
  // It sets the board up while the adapter still lacks the names, which only the record shows then.
  const auto reader = startAgent([&] {
    EXPECT_EQ(read(kBrevik, 1).first, 1u);
    setUp.send();
    ASSERT_TRUE(mayRead.await());
    EXPECT_EQ(read(kBrevik, 4), Reading(6, kNew.wwpn));
  });
  ASSERT_TRUE(setUp.await());
  finish.send();
  EXPECT_EQ(changer->wait(), 0);
  mayRead.send();
  EXPECT_EQ(reader->wait(), 0);
  EXPECT_EQ(recordedChange(kBrevik), Reading(2, kNew.wwpn));
}

}  // namespace
}  // namespace test

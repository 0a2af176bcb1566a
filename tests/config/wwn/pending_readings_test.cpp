// What each agent reports as pending, against what the adapter holds, when a change or its take-back is cut short.
#include "adapter/port_names.h"
#include "config/wwn/name_change.h"
#include "runtime/registry/adapter_locks.h"
#include "sim/firmware/flash/regions.h"
#include "support/lock_holder.h"

namespace test {
namespace {

/// What comes before a refused change can take itself back, while another process holds the file's lock.
enum class Before : uint8_t { LibraryStop, Kill, FreshAgent };

struct CutShort {
  const char* name;
  Before before;

  friend void PrintTo(const CutShort& row, std::ostream* out) { *out << row.name; }
};

class TakeBackBehindTheFilesLock : public NameChange {
 protected:
  /// In the agent: a change to kNew that the adapter refuses once `held` says that another holds the file's lock.
  /// Returns once the take-back has found the file's lock held, and let go of the port.
  void refuseAChange(Signal& refusing, Signal& held) {
    port(kBrevik).part<sim::Regions>().writeStatus = 1;
    stopStoredNameWrites(kBrevik, refusing, held);
    EXPECT_EQ(changeOnce(kBrevik, kNew, 1 | kUnchecked), Answer(97, 0));
    ASSERT_TRUE(logged("Low-level error encountered on Board 2."));
    ASSERT_TRUE(eventually([] { return static_cast<bool>(hbarm::FreePortLock(kBrevik)); }));
  }
};

class DisplacedRecord : public TakeBackBehindTheFilesLock, public testing::WithParamInterface<CutShort> {};
INSTANTIATE_TEST_SUITE_P(TakeBacks, DisplacedRecord,
                         testing::Values(CutShort{"LibraryStopsFirst", Before::LibraryStop},
                                         CutShort{"KilledFirst", Before::Kill},
                                         CutShort{"FreshAgentFirst", Before::FreshAgent}),
                         [](const auto& row) { return row.param.name; });

// The other agent's change is stored by the adapter; the refused one displaced its record, which then lives only in
// the memory of the refused change's process.
TEST_P(DisplacedRecord, IsFoundAgainFromWhatTheAdapterStores) {
  const Before before = GetParam().before;
  agent([&] { EXPECT_EQ(change(kBrevik, kOther, 1), Answer(0, 6)); });
  Signal refusing, held, waiting, released;
  const auto changer = startAgent([&] {
    refuseAChange(refusing, held);
    if (HasFatalFailure()) return;
    if (before == Before::LibraryStop) {
      EXPECT_TRUE(returnsInTime([] { LRM_ExitLib(); }));
    }
    waiting.send();
    if (before != Before::FreshAgent) {
      released.await();
      return;
    }
    ASSERT_TRUE(released.await());
    EXPECT_TRUE(eventually([] { return recordedChange(kBrevik) == Reading(2, kOther.wwpn); }));
    EXPECT_EQ(read(kBrevik, 4), Reading(6, kOther.wwpn));
  });
  ASSERT_TRUE(refusing.await());
  auto holder = holdStopped(kFile + ".lock");
  held.send();
  ASSERT_TRUE(waiting.await());
  if (before == Before::Kill) changer->kill();
  // It cannot write what it finds while the lock is held.
  if (before == Before::FreshAgent) agent([&] { EXPECT_EQ(read(kBrevik, 4), Reading(6, kOther.wwpn)); });
  holder->kill();
  released.send();
  if (before != Before::Kill) {
    EXPECT_EQ(changer->wait(), 0);
  }

  agent([&] { EXPECT_EQ(read(kBrevik, 4), Reading(6, kOther.wwpn)); });
  EXPECT_EQ(recordedChange(kBrevik), Reading(2, kOther.wwpn));
  EXPECT_EQ(sim::storedNames(port(kBrevik)), kOther);
}

// While another holds the port, the adapter cannot be asked: the record that the refused change displaced, which the
// agent owes the file, is all that tells the other agent's change.
TEST_F(TakeBackBehindTheFilesLock, LeftOwedIsWhatAReadingBehindAHeldPortGoesBy) {
  agent([&] { EXPECT_EQ(change(kBrevik, kOther, 1), Answer(0, 6)); });
  Signal refusing, fileHeld, restarted, portHeld;
  const auto changer = startAgent([&] {
    refuseAChange(refusing, fileHeld);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(returnsInTime([] { LRM_ExitLib(); }));
    ASSERT_TRUE(logged("Board 2: the take-back is left to the next write."));
    ASSERT_EQ(LRM_InitLib(), 0u);
    // The port's features are asked once, before the port is held.
    EXPECT_EQ(read(kBrevik, 1).first, 1u);
    restarted.send();
    ASSERT_TRUE(portHeld.await());
    EXPECT_EQ(read(kBrevik, 4), Reading(6, kOther.wwpn));
  });
  ASSERT_TRUE(refusing.await());
  const auto fileHolder = holdStopped(kFile + ".lock");
  fileHeld.send();
  ASSERT_TRUE(restarted.await());
  const auto portHolder = holdStopped(portLock(kBrevik));
  portHeld.send();
  EXPECT_EQ(changer->wait(), 0);
  EXPECT_EQ(recordedChange(kBrevik), Reading(2, kNew.wwpn));
  EXPECT_EQ(sim::storedNames(port(kBrevik)), kOther);
}

struct LaterReading {
  const char* name;
  bool freshAgentFirst;  ///< A fresh agent has dropped the change from the file before the earlier one reads.

  friend void PrintTo(const LaterReading& row, std::ostream* out) { *out << row.name; }
};

class ChangeThatDiedInItsAdapterCommand : public NameChange, public testing::WithParamInterface<LaterReading> {};
INSTANTIATE_TEST_SUITE_P(Readings, ChangeThatDiedInItsAdapterCommand,
                         testing::Values(LaterReading{"ReadFirst", false}, LaterReading{"FreshAgentFirst", true}),
                         [](const auto& row) { return row.param.name; });

// A host's management daemon sets its boards up once, and never restarts. While the change is under way, the file
// shows it and the adapter may have it at any moment.
TEST_P(ChangeThatDiedInItsAdapterCommand, IsNotPendingForAnAgentSetUpBefore) {
  const NamePair original = factory(kBrevik);
  Signal setUp, underWay, readUnderWay, dead, writing, never;
  const auto reader = startAgent([&] {
    EXPECT_EQ(read(kBrevik, 4), Reading(9, 0));
    setUp.send();
    ASSERT_TRUE(underWay.await());
    EXPECT_EQ(read(kBrevik, 4), Reading(6, kNew.wwpn));
    readUnderWay.send();
    ASSERT_TRUE(dead.await());
    EXPECT_EQ(read(kBrevik, 4), Reading(9, 0));
    EXPECT_EQ(read(kBrevik, 1), Reading(1, original.wwpn));
  });
  ASSERT_TRUE(setUp.await());
  const auto changer = startAgent([&] {
    stopStoredNameWrites(kBrevik, writing, never);
    EXPECT_EQ(changeOnce(kBrevik, kNew, 1 | kUnchecked), Answer(97, 0));
    never.await();
  });
  ASSERT_TRUE(writing.await());
  ASSERT_EQ(recordedChange(kBrevik), Reading(2, kNew.wwpn));
  underWay.send();
  ASSERT_TRUE(readUnderWay.await());
  changer->kill();
  if (GetParam().freshAgentFirst) agent([&] { EXPECT_EQ(read(kBrevik, 4), Reading(9, 0)); });
  dead.send();
  EXPECT_EQ(reader->wait(), 0);

  EXPECT_EQ(recordedChange(kBrevik), Reading(0, 0));
  EXPECT_EQ(sim::storedNames(port(kBrevik)), original);
  agent([&] { EXPECT_EQ(read(kBrevik, 4), Reading(9, 0)); });
}

// Only the names of the change's own kind show that the adapter lacks it; what runs after the next boot needs both.
TEST_F(NameChange, AChangeThatTheAdapterLacksIsDroppedWhereItsOtherNamesCannotBeRead) {
  agent([&] { EXPECT_EQ(change(kUlmar, kNew, 1), Answer(0, 6)); });
  agent([&] { EXPECT_EQ(hbarm::ChangeAdapterWWN(kUlmar, sim::toSnia(kOther.wwpn), sim::toSnia(kOther.wwnn), 1), 0u); });
  agent([&] {
    // The set-up reads the running names first, and then asks the adapter again.
    port(kUlmar).part<sim::Mailboxes>().fail({.command = 2, .after = 1});
    EXPECT_EQ(read(kUlmar, 4), Reading(9, 0));
  });
  EXPECT_EQ(recordedChange(kUlmar), Reading(0, 0));
}

}  // namespace
}  // namespace test

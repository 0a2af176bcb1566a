// Changes behind a port that another process holds, for a download or because it was stopped there.
#include <thread>

#include "config/wwn/name_change.h"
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
};

// The port's wait has no limit of its own, so the file's lock has its whole 10 s once the port is held.
TEST_F(HeldPort, AChangeThatWaitedLongForItsPortStillWaitsForTheFilesLock) {
  Signal ready, held, waited, tried, released;
  const auto changer = startAgent([&] {
    asksForThePortOnce(ready, held);
    freezeClock(1'800'000'000);
    EXPECT_EQ(changeOnce(kBrevik, kNew, 1 | kUnchecked), Answer(97, 0));
    ASSERT_TRUE(logged("Ready to acquire semaphor. Board = 2."));
    advanceClock(11s);
    waited.send();
    ASSERT_TRUE(tried.await());
    // It holds its port now, between its tries of the file, and so keeps other ports' changes waiting.
    EXPECT_EQ(changeOnce(kFennix, kOther, 1 | kUnchecked), Answer(97, 0));
    EXPECT_THAT(wwnLog(), HasSubstr("WWNMgmt is performing changes on other port(s)."));
    advanceClock(200ms);
    std::this_thread::sleep_for(50ms);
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
  // Long enough for the worker to take the port and find the file's lock held.
  std::this_thread::sleep_for(100ms);
  tried.send();
  ASSERT_TRUE(released.await(5'000));
  fileHolder->kill();
  EXPECT_EQ(changer->wait(), 0);
  EXPECT_EQ(recordedChange(kBrevik), Reading(2, kNew.wwpn));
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
    EXPECT_TRUE(returnsWithinASecond([] { LRM_ExitLib(); }));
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

/*
 * Fetches dumps from simulated controllers and checks the files left in one directory, the log
 * texts and the returned statuses. The fixture names that directory to the library before each
 * test; the tests then alter properties of the simulated tree, make their calls and list the
 * directory again. Where a check matches the whole listing, a stray file fails it just as a
 * missing one does. One test runs the polling loop in a thread of its own and ends it with a
 * signal, another makes memory run out step by step, and the last two turn to the clean-up and the
 * event log settings.
 */
#include <hbarm/converged_dumps.h>
#include <hbarm/dump_files.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "support/converged_test.h"
#include "support/failing_allocations.h"

namespace test {
namespace {

using testing::EndsWith;
using testing::MatchesRegex;

class Dumps : public ConvergedTest {
 protected:
  void SetUp() override {
    ConvergedTest::SetUp();
    std::filesystem::create_directories(directory);
    // A fatal failure here keeps googletest from running the test body, so no test goes on to dump
    // into some other directory.
    ASSERT_EQ(LRM_SetDumpDirectory({}, "dumps"), 0u);
  }

  std::vector<std::string> files() { return filesIn(directory); }
  // The index follows the order in which filesIn returns the names; at() throws when fewer files
  // were made than the test expects.
  std::string contentsOf(size_t index) { return readFile(directory + files().at(index)); }

  /// Lets the poller look at the controller so many more times.
  bool awaitPolls(zari::Node& watched, size_t polls) {
    // The poller's thread raises this counter while the test reads it, hence the host's lock.
    const auto reads = [&] {
      const auto lock = host.lock();
      return watched["ControllerStatus"].reads;
    };
    // The target is fixed once, when the lambda is made: with 7 reads so far and 5 polls asked
    // for, it waits for 12.
    return eventually([&, wanted = reads() + polls] { return reads() >= wanted; });
  }

  // Looked up while the fixture is constructed, after the base class but before SetUp, so the tree
  // must hold the node by then.
  zari::Node& dead = zari::nodeAt("Melvant1");
  // Ends in a slash because file names are appended to it directly.
  const std::string directory = "/vmfs/volumes/dumps/";
};

TEST_F(Dumps, AFatLogIsClearedOnlyOnceItIsInItsFile) {
  EXPECT_EQ(LRM_RetrieveFATDump2(wwpn(kBrevik)), 2u);
  // The fault serves one use: the first retrieval fails with the log still marked valid, and the
  // same call repeated then succeeds and marks it "No".
  provider.fail({.operation = zari::Operation::Action, .name = "RetrieveFATData", .times = 1});
  EXPECT_NE(LRM_RetrieveFATDump2(kNic), 0u);
  EXPECT_EQ(controller["FATData/FATDataValid"].value, "Yes");
  ASSERT_EQ(LRM_RetrieveFATDump2(kNic), 0u);
  EXPECT_EQ(controller["FATData/FATDataValid"].value, "No");
  // One matcher stands for one file, so neither the refused call nor the failed one left anything
  // behind.
  EXPECT_THAT(files(), ElementsAre(MatchesRegex("simhost_VK27000000_23111[45]-[0-9]{6}\\.fat")));
}

TEST_F(Dumps, AnEfdDumpComesWithATextAboutThePort) {
  ASSERT_EQ(LRM_GenerateEfdDump(kIscsi, 1, 0), 0u);
  // An ASSERT, because the two contentsOf calls below rely on this order and number of files.
  ASSERT_THAT(files(), ElementsAre(EndsWith(".efd"), EndsWith(".txt")));
  EXPECT_THAT(contentsOf(0), HasSubstr("ARM log"));
  for (const char* fact : {"VK27000000", "11.2.1153.23", "ZARI Report:"}) EXPECT_THAT(contentsOf(1), HasSubstr(fact));
}

TEST_F(Dumps, AllControllersWithALogAreDumpedButNoSerialNumberSteersAPath) {
  controller["FATData/FATDataValid"].value = "No";
  // Pasted into a file name, this value would lead the path out of the directory; the names must
  // carry _NO_SERIAL_NUM_ instead.
  dead["SerialNumber"].value = "../../x";
  zari::addController(provider.root, {.nicDeviceId = 0xE220});
  EXPECT_EQ(LRM_RetrieveFATDump(), 0u);
  EXPECT_EQ(Dump_RetrieveCoreDump(dead.tag, ""), 0u);
  EXPECT_THAT(files(), ElementsAre(EndsWith(".core"), EndsWith(".efd"), EndsWith(".fat")));
  EXPECT_THAT(files(), Each(HasSubstr("_NO_SERIAL_NUM_")));
}

TEST_F(Dumps, ACoreIsTakenOfAFunctionsControllerOrOfADeadOneByAddress) {
  ASSERT_EQ(LRM_GenerateCoreDump(kNic, "dead"), 0u);
  EXPECT_THAT(logText(), HasSubstr("Error returned from GetRmServerPid"));
  // The board now answers to its current address: 02-00-00-00-00-99 is asked for below as
  // 0x0200000000990000, six bytes followed by two zero ones.
  dead["NICPhysicalHBA2"].set({{"PermanentMACAddress", "00-00-00-00-00-00"}, {"MACAddress", "02-00-00-00-00-99"}});
  EXPECT_EQ(Dump_RetrieveCoreFromDeadBoard(sim::toSnia(0x02564BC100010000), nullptr), 249u);
  ASSERT_EQ(LRM_GenerateCoreDump(sim::toSnia(0x0200000000990000), nullptr), 0u);
  EXPECT_THAT(files(), ElementsAre(MatchesRegex(".*_VK27000000_.*\\.core"), MatchesRegex(".*_VK27000001_.*\\.core")));
  EXPECT_EQ(contentsOf(0), "core dump dead");
}

TEST_F(Dumps, ACoreThatCannotGetItsFinalNameIsNoSuccess) {
  char base[256];
  ASSERT_EQ(Dump_GenerateCnaFilenameBase("VK27000000", base), 0u);
  // A file inside it makes base + ".core" a directory, so no dump can take that name. This needs
  // the calls below to arrive at the same base name again.
  writeFile(std::string(base) + ".core/in-the-way", "");
  EXPECT_EQ(Dump_GenerateCoreDump(kNic, nullptr), 33u);
  EXPECT_EQ(Dump_RetrieveCoreDump(controller.tag, ""), 33u);
}

// Wherever the memory runs out, the caller is told and gets no half-built name.
TEST_F(Dumps, ABaseNameWithoutMemoryIsNoName) {
  // Each round lets one more allocation through, so the failure moves from the first allocation to
  // the next until a round meets none. That success is the loop's normal end.
  for (size_t after = 0;; ++after) {
    char base[256] = "untouched";
    RM_STATUS status = 0;
    {
      // Kept to this inner scope because the checks after it allocate memory themselves.
      const FailingAllocations failing({.after = after});
      status = Dump_GenerateCnaFilenameBase("VK27000000", base);
    }
    if (status == 0) {
      EXPECT_THAT(base, AllOf(testing::StartsWith("/"), HasSubstr("VK27000000"))) << after;
      // Success in round 0 would mean that no allocation had been made to fail.
      EXPECT_GT(after, 0u);
      break;
    }
    // Where the dump directory's own name cannot be had, the directory counts as one that cannot be made.
    ASSERT_THAT(status, testing::AnyOf(8u, 33u)) << after;
    ASSERT_STREQ(base, "untouched") << after;
  }
}

TEST_F(Dumps, ThePollerDumpsADeadControllerOnceAndStopsOnItsSignal) {
  shortenPausesBy(20'000);
  setLogMode(0x2000);
  std::thread poller(Dump_QZAutoDump);
  // EXPECT and not ASSERT: leaving the test here would destroy a thread that is still joinable,
  // which terminates the program.
  EXPECT_TRUE(awaitPolls(controller, 5));
  pthread_kill(poller.native_handle(), SIGUSR2);
  poller.join();

  EXPECT_THAT(provider.sentTo("RetrieveDuomarkCoreDump"), SizeIs(1));
  EXPECT_THAT(files(), ElementsAre(MatchesRegex(".*_VK27000001_.*\\.core")));
  EXPECT_THAT(logText(), ContainsRegex("marking it dead.*Starting QZ Auto Core Dump.*bQzDumped=T"));
  EXPECT_THAT(logText(), EndsWith("SIGUSR2 Caught!!\n\nDump_QZAutoDump: auto-dump thread terminated."));

  // The poller has been joined, so the counter can be read without the lock.
  const size_t polls = dead["ControllerStatus"].reads;
  Dump_QZAutoDump();
  EXPECT_EQ(dead["ControllerStatus"].reads, polls) << "once stopped, it stays so";
}

TEST_F(Dumps, TheCleanUpRemovesOnlyWritableUnfinishedFiles) {
  // Of these five, b.core.part alone goes. A .part in the middle of a name does not count, a
  // doubled one keeps its file, and d.part stays once its write permission is gone.
  for (const char* name : {"a.core", "b.core.part", "c.part.old", "d.part", "e.part.part"})
    writeFile(directory + name, "x");
  chmod((directory + "d.part").c_str(), 0444);
  EXPECT_EQ(Dump_CleanupDumpDir(), 0u);
  EXPECT_THAT(files(), ElementsAre("a.core", "c.part.old", "d.part", "e.part.part"));
}

TEST_F(Dumps, TheEventLogIsConfiguredWithMasksAsWideAsTheGenerationHas) {
  RM_EVENTLOG_CONFIG_DATA config{};
  ASSERT_EQ(LRM_Get_QZ_EventLogConfigDataAll(kNic, &config), 0u);
  // A reference into config, so it shows fresh values after the second read below.
  RM_EVENTLOG_MODULE_CONFIG& module = config.Modules[1];
  EXPECT_STREQ(module.ModuleName, "DCBX");
  EXPECT_EQ(module.Entries[0].PCIFunctionMask, 0xFF);
  const int32_t level = module.Entries[0].TraceLevel;

  ASSERT_EQ(LRM_Set_QZ_EventLogTraceLevel(kNic, 1, 1, 0, 0, 0), 0u);
  EXPECT_EQ(controller["ExtFATData/ExtFATModule1/ExtFATMode0/TraceLevel"].value, "255");
  ASSERT_EQ(LRM_Set_QZ_DefaultLoggingConfig(kNic), 0u);
  becomeDravon();
  ASSERT_EQ(LRM_Get_QZ_EventLogConfigDataAll(kNic, &config), 0u);
  // level was read before the trace level was changed, so equality shows that the defaults brought
  // it back. The mask shrinks from eight bits to four on a Dravon.
  EXPECT_EQ(module.Entries[0].TraceLevel, level);
  EXPECT_EQ(module.Entries[0].PCIFunctionMask, 0xF);
  EXPECT_EQ(LRM_Set_QZ_EventLogConfigDataModule(wwpn(kBrevik), &module), 2u);
}

}  // namespace
}  // namespace test

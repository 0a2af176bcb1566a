/*
 * Exercises the calls that list, read and rewrite the driver's option files on Linux and Solaris,
 * comparing the files with the exact text expected. A permanent change takes name=value and edits
 * the matching lines; the lower calls read a file into a table of fixed-width rows and write such
 * a table back, with a state byte per row on Solaris. Some changes run in child processes, since a
 * fault in locking shows as a lost change or as a wait without end.
 */
#include <hbarm/option_files.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <list>
#include <regex>
#include <thread>

#include "base/text.h"
#include "config/parameters/driver_rows.h"
#include "config/parameters/files/lines.h"
#include "config/parameters/files/solaris_file.h"
#include "config/parameters/linux_lists.h"
#include "sim/driver/parameters.h"
#include "support/child_process.h"
#include "support/library_test.h"
#include "support/lock_holder.h"

namespace test {
namespace {

using namespace hbarm;

class OptionFiles : public LibraryTest {
 protected:
  /// The current value of a row of a fresh list.
  uint32_t listed(RM_STATUS (*list)(HBA_NAME, uint32_t*), std::string_view name) {
    // The list lands in the global gDriverParamsBuf1, where only the first count rows belong to
    // this call, so they have to be read before anything is listed again.
    uint32_t count = 0;
    EXPECT_EQ(list(wwpn(0), &count), 0u);
    for (const RM_DRIVER_PARAM& row : std::span(gDriverParamsBuf1, count)) {
      if (row.name == name) return row.current;
    }
    // The failure is recorded here because the 0 returned could equal a value the test expects.
    ADD_FAILURE() << name << " is not listed";
    return 0;
  }

  uint32_t& depth(uint32_t board) { return port(board).part<sim::Parameters>()["lun-queue-depth"].value; }
};

class LinuxFiles : public OptionFiles {
 protected:
  static constexpr char kTarget[] = "/etc/driver/tmfc.conf";
  static constexpr char kModprobe[] = "/etc/modprobe.d/cvn-tmfc.conf";

  static void setConf(std::string_view text) {
    writeFile(kTarget, text);
    if (!exists("/etc/tmfc.conf")) std::filesystem::create_symlink("driver/tmfc.conf", "/etc/tmfc.conf");
  }

  static RM_STATUS rewriteModprobe(uint32_t hasMarker, const char* options) {
    uint32_t count = 0;
    uint32_t width = 0;
    RM_STATUS status = 0;
    char* table = LinuxReadModprobeFile(&count, &width, &status);
    if (status == 0) status = LinuxWriteModprobeFile(count, width, table, hasMarker, options);
    std::free(table);
    return status;
  }
};

TEST_F(LinuxFiles, GlobalListsTakeWholeKeysAndFallBackToDefaults) {
  depth(0) = 99;
  EXPECT_EQ(listed(GetDriverParamsGlobalLinuxV1, "lun-queue-depth"), 30u);
  // Of the lines for the whole key, the last one with a number wins: 8, then 16, while none
  // changes nothing. The 0x in the remark must not turn 16 into 22. The keys with _max or a port
  // number and the line behind # do not count, but a leading int is allowed, and so is a last line
  // without a newline.
  setConf(
      "tmfc_lun_queue_depth = 8;\ntmfc_lun_queue_depth = 16; # not 0x16\ntmfc_lun_queue_depth = none;\n"
      "tmfc_lun_queue_depth_max = 1;\ntmfc0_lun_queue_depth = 2;\n #tmfc_lun_queue_depth = 3;\n"
      "int tmfc_log_verbose= 0x1F;");
  EXPECT_EQ(listed(GetDriverParamsGlobalLinuxV1, "lun-queue-depth"), 16u);
  EXPECT_EQ(listed(GetDriverParamsGlobalLinuxV1, "log-verbose"), 31u);

  // The second version reads modprobe.conf instead, so log-verbose falls back to 0 although
  // tmfc.conf still says 0x1F.
  writeFile("/etc/modprobe.conf", "options tmfc tmfc_lun_queue_depth_max=1 tmfc_lun_queue_depth=0x40\n");
  EXPECT_EQ(listed(GetDriverParamsGlobalLinuxV2, "lun-queue-depth"), 64u);
  EXPECT_EQ(listed(GetDriverParamsGlobalLinuxV2, "log-verbose"), 0u);
}

TEST_F(LinuxFiles, APermanentChangeRewritesOnlyThatParametersLines) {
  const std::string others = "tmfc_lun_queue_depth_max=1;\ntmfc1_lun_queue_depth_max=1;\ntmfc_lun_queue_depth\n";
  const std::string before =
      "tmfc_lun_queue_depth=0x1;\ntmfc1_lun_queue_depth=2;\ntmfc10_lun_queue_depth=3;\n" + others;
  setConf(before);
  // A global change also resets the lines of single ports to -1, which is how the tmfc10 line ends
  // although no call names port 10. Port 1 shows 0x10 only because its own change comes later.
  // Port 2 has no line, and its change succeeds without adding one.
  ASSERT_EQ(SdpLinuxPermGlobalV1(wwpn(0), "LUN-queue-depth=256", 0), 0u);
  EXPECT_EQ(readFile("/etc/driver/tmfc.conf.old"), before);
  ASSERT_EQ(SdpLinuxPermSpecific(wwpn(1), "lun-queue-depth=16", 0), 0u);
  ASSERT_EQ(SdpLinuxPermSpecific(wwpn(2), "lun-queue-depth=17", 0), 0u);
  // Decimal arguments come out in hexadecimal in this text, which held a 0x value: 256 as 0x100
  // and 16 as 0x10. The texts of the two-process test hold none and expect decimals.
  EXPECT_EQ(readFile(kTarget),
            "tmfc_lun_queue_depth= 0x100;\ntmfc1_lun_queue_depth= 0x10;\ntmfc10_lun_queue_depth= -1;\n" + others);

  EXPECT_EQ(SdpLinuxPermGlobalV1(wwpn(0), "lun-queue-depth=", 0), 21u);
  EXPECT_EQ(SdpLinuxPermGlobalV1(wwpn(0), "lun-queue=1", 0), 208u);
  EXPECT_EQ(SdpLinuxPermGlobalV1(wwpn(0), "lun-queue-depth=513", 0), 156u);
  EXPECT_EQ(SdpLinuxPermSpecific(kNoSuchPort, "lun-queue-depth=1", 0), 5u);
}

TEST_F(OptionFiles, TwoProcessesThatChangeTheFileAtOnceBothKeepTheirChange) {
  struct Writer {
    RM_STATUS (*change)(HBA_NAME, const char*, uint32_t);
    uint32_t port;
    std::string parameter;
    std::string front;  ///< Of the line that the change sets, up to the value.
  };
  const struct {
    const char* name;
    const char* path;  ///< Where the host reads the file.
    const char* text;
    Writer writers[2];
  } cases[] = {
      {"LinuxTwoOptions",
       "/etc/tmfc.conf",
       "tmfc_lun_queue_depth=1;\ntmfc_log_verbose=1;\ntmfc0_lun_queue_depth=1;\ntmfc1_lun_queue_depth=1;\n",
       {{SdpLinuxPermGlobalV1, 0, "lun-queue-depth", "tmfc_lun_queue_depth= "},
        {SdpLinuxPermGlobalV1, 0, "log-verbose", "tmfc_log_verbose= "}}},
      {"LinuxTwoPorts",
       "/etc/tmfc.conf",
       "tmfc_lun_queue_depth=1;\ntmfc_log_verbose=1;\ntmfc0_lun_queue_depth=1;\ntmfc1_lun_queue_depth=1;\n",
       {{SdpLinuxPermSpecific, 0, "lun-queue-depth", "tmfc0_lun_queue_depth= "},
        {SdpLinuxPermSpecific, 1, "lun-queue-depth", "tmfc1_lun_queue_depth= "}}},
      {"SolarisTwoOptions",
       "/kernel/drv/tmfc.conf",
       "lun-queue-depth=1;\nlog-verbose=1;\na=1;\nb=1;\n",
       {{SdpSolarisPermGlobal, 0, "lun-queue-depth", "lun-queue-depth="},
        {SdpSolarisPermGlobal, 0, "log-verbose", "log-verbose="}}},
      {"SolarisTwoPorts",
       "/kernel/drv/tmfc.conf",
       "lun-queue-depth=1;\ntmfc0-lun-queue-depth=1;\ntmfc1-lun-queue-depth=1;\na=1;\n",
       {{SdpSolarisPermSpecific, 0, "lun-queue-depth", "tmfc0-lun-queue-depth="},
        {SdpSolarisPermSpecific, 1, "lun-queue-depth", "tmfc1-lun-queue-depth="}}},
  };
  constexpr int kRounds = 30;
  // A value per round, 100 to 129, so a change lost in one round is not masked by the one before.
  const auto valueOf = [](int round) { return 100 + round; };
  // Each text has four lines before and after a change, so an empty, cut or doubled text does not
  // match. The minus sign admits the -1 that a global Linux change leaves on port lines.
  const std::regex kWhole("([a-z0-9_-]+= ?-?[0-9]+;\n){4}");
  writeFile("/etc/driver/tmfc.conf", "");
  std::filesystem::create_symlink("driver/tmfc.conf", "/etc/tmfc.conf");

  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    writeFile(std::filesystem::is_symlink(row.path) ? std::filesystem::canonical(row.path).string() : row.path,
              row.text);
    // Each writer has a signal of its own to begin a round, so that none runs ahead into the next.
    Signal go[2];
    // Shared by both writers, so two awaits per round mean that both are through, in whichever
    // order.
    Signal done;
    std::list<ChildProcess> writers;
    for (int index = 0; index < 2; ++index) {
      writers.emplace_back([&, index] {
        const Writer& writer = row.writers[index];
        int failures = 0;
        for (int round = 0; round < kRounds && go[index].await(); ++round) {
          const std::string change = writer.parameter + "=" + std::to_string(valueOf(round));
          failures += writer.change(wwpn(writer.port), change.c_str(), 0) != 0;
          done.send();
        }
        // A failed check inside a child would not reach this process, so the count of failures
        // travels as its exit code.
        return failures;
      });
    }

    // badRead is a plain string: the reader thread alone writes it, and it is read only after the
    // block below has ended and joined that thread.
    std::atomic<int> badReads = 0;
    std::string badRead;
    {
      std::jthread reader([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
          const std::string text = readFile(row.path);
          // Reading runs on while both processes write, and each read has to find a complete text;
          // a writer that emptied the file before filling it could be caught here.
          if (std::regex_match(text, kWhole)) continue;
          if (badReads++ == 0) badRead = text;
        }
      });
      int lost = 0;
      for (int round = 0; round < kRounds; ++round) {
        for (Signal& writer : go) writer.send();
        ASSERT_TRUE(done.await() && done.await()) << "round " << round;
        // The newline in front ties the match to the start of a line; without it
        // lun-queue-depth=100; would also be found inside tmfc0-lun-queue-depth=100;.
        const std::string text = "\n" + readFile(row.path);
        for (const Writer& writer : row.writers) {
          lost += !contains(text, "\n" + writer.front + std::to_string(valueOf(round)) + ";\n");
        }
      }
      EXPECT_EQ(lost, 0);
    }
    EXPECT_EQ(badReads, 0) << "first: \"" << badRead << '"';
    for (ChildProcess& writer : writers) EXPECT_EQ(writer.wait(), 0);
  }
  EXPECT_TRUE(std::filesystem::is_symlink("/etc/tmfc.conf"));
}

TEST_F(LinuxFiles, TheTableRoundTripsAndAFailedRewriteKeepsTheText) {
  uint32_t count = 0;
  uint32_t width = 0;
  RM_STATUS status = 0;
  EXPECT_EQ(LinuxReadConfFile(&count, &width, &status), nullptr);
  EXPECT_EQ(status, 160u);
  EXPECT_EQ(LinuxWriteConfFile(1, 3, "a\n"), 159u);

  const std::string text = "#" + std::string(1500, 'x') + "\na=1;\n";
  // Mounted before the file is written, so that the file lies on the small volume that is filled
  // up below.
  mountVolume("/etc/driver", 64 * 1024);
  setConf(text);
  char* table = LinuxReadConfFile(&count, &width, &status);
  // The remark is 1502 bytes long with its # and newline, so it takes two rows of 1024 and a=1;
  // takes the third.
  EXPECT_EQ(std::pair(count, width), std::pair(3u, 1024u));
  EXPECT_EQ(LinuxWriteConfFile(count, width, table), 0u);
  std::free(table);
  EXPECT_EQ(readFile(kTarget), text);

  // The fill takes up the space of the old backup as well, and the rewrite that then fails must
  // leave the text as it was.
  std::filesystem::remove("/etc/driver/tmfc.conf.old");
  fillVolume("/etc/driver");
  EXPECT_EQ(LinuxWriteConfFile(1, 3, "a\n"), 159u);
  EXPECT_EQ(readFile(kTarget), text);
}

TEST_F(LinuxFiles, TheModprobeWriterKeepsOptionsBehindTheMarker) {
  const std::string header = "# This file is used to configure tmfc parameters and aliases\n";
  // 160 while the folder is absent. Once the folder is there, the file is started with a header
  // line, which is why the backup holds just that header afterwards.
  EXPECT_EQ(rewriteModprobe(0, nullptr), 160u);
  std::filesystem::create_directory("/etc/modprobe.d");
  ASSERT_EQ(rewriteModprobe(0, "options tmfc a=1\n"), 0u);
  EXPECT_EQ(readFile(kModprobe), header + "# Vorkad tmfc options\noptions tmfc a=1\n");
  EXPECT_EQ(readFile("/etc/cvn-tmfc.conf.old"), header);

  // With the marker present, the options go straight behind it and ahead of the other lines, and
  // the last line still ends without a newline.
  writeFile(kModprobe, "# Vorkad tmfc options\nalias x y");
  ASSERT_EQ(rewriteModprobe(1, "options tmfc b=2\n"), 0u);
  EXPECT_EQ(readFile(kModprobe), "# Vorkad tmfc options\noptions tmfc b=2\nalias x y");

  writeFile(kModprobe, "alias x y");
  ASSERT_EQ(rewriteModprobe(0, nullptr), 0u);
  EXPECT_EQ(readFile(kModprobe), "alias x y\n");
}

TEST_F(LinuxFiles, TheModprobeCleanerKeepsTheOldTextAndEndsOnItsOwnBackup) {
  constexpr char kBackup[] = "/etc/modprobe.conf.old";
  const std::string marked = "alias x y\n# Vorkad tmfc options\n";
  writeFile("/etc/modprobe.conf.new", marked);
  // The backup name is fixed: cleaning modprobe.conf.new still saves its old text as
  // modprobe.conf.old, which gives the second call a marked text to clean.
  EXPECT_EQ(LinuxCleanupModprobeFile("/etc/modprobe.conf.new"), 0u);
  EXPECT_EQ(readFile("/etc/modprobe.conf.new"), "alias x y\n");
  EXPECT_EQ(readFile(kBackup), marked);

  // The backup is the file that changes, whose lock the change holds already.
  EXPECT_TRUE(endsInTime([&] { EXPECT_EQ(LinuxCleanupModprobeFile(kBackup), 0u); }));
  EXPECT_EQ(readFile(kBackup), "alias x y\n");
}

TEST_F(OptionFiles, TheBackupLiesBesideTheFileThatChangesAndOnlyARealChangeMovesIt) {
  const auto writeTable = [](std::string_view text, const auto& write) {
    uint32_t count = 0;
    uint32_t width = 0;
    char* table = makeLineTable(text, 1, 0, count, width);
    return write(count, width, table);
  };
  const struct {
    const char* name;
    const char* path;  ///< Where the host reads the file.
    std::function<RM_STATUS(std::string_view text)> write;
  } cases[] = {
      {"Linux", "/etc/tmfc.conf",
       [&](std::string_view text) {
         return writeTable(text, [](uint32_t count, uint32_t width, char* table) {
           const RM_STATUS status = LinuxWriteConfFile(count, width, table);
           std::free(table);
           return status;
         });
       }},
      {"Solaris", "/kernel/drv/tmfc.conf",
       [&](std::string_view text) {
         return writeTable(text, [](uint32_t count, uint32_t width, char* table) {
           auto* states = static_cast<uint8_t*>(std::calloc(count + 1, 1));
           std::fill_n(states, count, RM_CONF_ROW_TO_WRITE);
           return SolarisWriteConfFile(count, 0, width, table, states, 3, "tmfc");
         });
       }},
      {"Modprobe", "/etc/modprobe.conf",
       [&](std::string_view text) {
         return writeTable(text, [](uint32_t count, uint32_t width, char* table) {
           const RM_STATUS status = LinuxWriteModprobeFile(count, width, table, 1, "");
           std::free(table);
           return status;
         });
       }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // path -> one/name -> ../two/name
    const std::filesystem::path path = row.path;
    const std::filesystem::path folder = path.parent_path();
    const std::string name = path.filename();
    writeFile(folder / "two" / name, "a=1;\n");
    std::filesystem::create_directories(folder / "one");
    std::filesystem::create_symlink("../two/" + name, folder / "one" / name);
    std::filesystem::create_symlink("one/" + name, path);

    ASSERT_EQ(row.write("a=2;\n"), 0u);
    EXPECT_EQ(readFile(folder / "two" / name), "a=2;\n");
    EXPECT_EQ(readFile(folder / "two" / (name + ".old")), "a=1;\n");
    EXPECT_FALSE(exists(folder / "one" / (name + ".old")));
    EXPECT_FALSE(exists(path.string() + ".old"));
    EXPECT_TRUE(std::filesystem::is_symlink(path) && std::filesystem::is_symlink(folder / "one" / name));

    // Writing the text the file already holds must leave the backup alone; otherwise it would now
    // say a=2; and the older text would be lost.
    ASSERT_EQ(row.write("a=2;\n"), 0u);
    EXPECT_EQ(readFile(folder / "two" / (name + ".old")), "a=1;\n") << "a write of the same text";
  }
}

TEST_F(OptionFiles, ALockThatIsNoLockFailsTheChangeAsAFileThatCannotBeWritten) {
  const struct {
    const char* name;
    const char* path;
    std::function<RM_STATUS()> change;
  } cases[] = {
      {"Linux", "/etc/driver/tmfc.conf", [this] { return SdpLinuxPermGlobalV1(wwpn(0), "lun-queue-depth=16", 0); }},
      {"Solaris", "/kernel/drv/tmfc.conf", [this] { return SdpSolarisPermGlobal(wwpn(0), "lun-queue-depth=16", 0); }},
      // A newer release cleans the legacy file in the change of the live one, which fails with it.
      {"SolarisLegacy", "/kernel/drv/cvnfc.conf",
       [] {
         DriverFiles files(6, "cvnfc", /*olderRelease=*/false);
         return files.change([&files] {
           files.live.added.push_back({"b=2;\n"});
           for (const auto& line : files.legacyLinesFor("a")) line.drop();
           return true;
         });
       }},
  };
  std::filesystem::create_directories("/etc/driver/drv");
  writeFile("/etc/driver/drv/cvnfc.conf", "a=1;\n");
  std::filesystem::create_symlink("driver/tmfc.conf", "/etc/tmfc.conf");
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    writeFile(row.path, "a=1;\n");
    // A folder at the lock's name cannot be opened as a lock file, so the change has to fail with
    // 159 and leave the text alone.
    std::filesystem::create_directory(row.path + std::string(".lock"));
    EXPECT_EQ(row.change(), 159u);
    EXPECT_EQ(readFile(row.path), "a=1;\n");
  }
  // The blocked lock was that of the legacy file in /kernel/drv, and the live file must be
  // unchanged as well.
  EXPECT_EQ(readFile("/etc/driver/drv/cvnfc.conf"), "a=1;\n");
}

class SolarisFiles : public OptionFiles {
 protected:
  static constexpr char kConf[] = "/kernel/drv/tmfc.conf";
};

TEST_F(SolarisFiles, ChangesAddReplaceAndDropTheRightLines) {
  // Each change is made through port 1, whose own lines begin with tmfc1-. A global change to 0x10
  // folds the lines with 2 and 3 into one and removes the tmfc0- line. Setting the default 30
  // globally removes the line, and a port whose new value equals the global 8 loses its own. A
  // port set to 30 with an empty file adds nothing.
  const struct {
    bool global;
    // The spelling of the number differs by case: a new global line says 16 for 0x10, a replaced
    // one keeps 0x10, and a new port line beside a global 0x8 turns 16 into 0x10.
    const char *change, *before, *after;
  } cases[] = {
      {true, "lun-queue-depth=0x10", "a=1;", "a=1;\nlun-queue-depth=16;\n"},
      {true, "lun-queue-depth=0x10", "tmfc0-lun-queue-depth=1;\nlun-queue-depth=2;\nlun-queue-depth=3;\n",
       "lun-queue-depth=0x10;\n"},
      {true, "lun-queue-depth=30", "lun-queue-depth=2;\nmax-lun-queue-depth=2;\n#lun-queue-depth=2;\n",
       "max-lun-queue-depth=2;\n#lun-queue-depth=2;\n"},
      {true, "ddi-forceattach=1", "lun-queue-depth=\"a:tmfc\";\n", "lun-queue-depth=\"a:tmfc\";\nddi-forceattach=1;\n"},
      {false, "lun-queue-depth=16", "lun-queue-depth=0x8;\na=1;\n",
       "lun-queue-depth=0x8;\ntmfc1-lun-queue-depth=0x10;\na=1;\n"},
      {false, "lun-queue-depth=0x10", "tmfc10-lun-queue-depth=1;\ntmfc1-lun-queue-depth=2;\ntmfc1-lun-queue-depth=3;\n",
       "tmfc10-lun-queue-depth=1;\ntmfc1-lun-queue-depth=16;\n"},
      {false, "lun-queue-depth=8", "lun-queue-depth=8;\ntmfc1-lun-queue-depth=2;\ntmfc1-max-lun-queue-depth=2;\n",
       "lun-queue-depth=8;\ntmfc1-max-lun-queue-depth=2;\n"},
      {false, "lun-queue-depth=30", "", ""},
  };
  for (const auto& row : cases) {
    writeFile(kConf, row.before);
    const std::string backup = readFile("/kernel/drv/tmfc.conf.old");
    ASSERT_EQ((row.global ? SdpSolarisPermGlobal : SdpSolarisPermSpecific)(wwpn(1), row.change, 0), 0u);
    EXPECT_EQ(readFile(kConf), row.after);
    EXPECT_EQ(readFile("/kernel/drv/tmfc.conf.old"), row.after != row.before ? row.before : backup);
  }
}

TEST_F(SolarisFiles, TheOlderReleaseSpellsOutADefault) {
  // Release 5.10 counts as older, where setting the default writes lun-queue-depth=30; instead of
  // removing the line. The port's line goes all the same.
  writeFile("/etc/vmware/ft-vmk-version", "version = 5.10\n");
  writeFile(kConf, "tmfc0-lun-queue-depth=2;\n");
  ASSERT_EQ(SdpSolarisPermGlobal(wwpn(0), "lun-queue-depth=30", 0), 0u);
  EXPECT_EQ(readFile(kConf), "lun-queue-depth=30;\n");
}

TEST_F(SolarisFiles, ALiveFileThatIsTheLegacyOneChangesOnceWithoutAHang) {
  constexpr char kLive[] = "/etc/driver/drv/cvnfc.conf";
  constexpr char kLegacy[] = "/kernel/drv/cvnfc.conf";
  const struct {
    const char* name;
    const char* link;
    const char* target;
  } cases[] = {
      {"TheLiveFileLinksToTheLegacyOne", kLive, kLegacy},
      {"TheLegacyFileLinksToTheLiveOne", kLegacy, kLive},
      {"TheirFoldersAreOne", "/etc/driver/drv", "/kernel/drv"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    for (const char* folder : {"/etc/driver/drv", "/kernel/drv"}) std::filesystem::remove_all(folder);
    std::filesystem::create_directories(std::filesystem::path(row.link).parent_path());
    writeFile(std::string(row.target) + (contains(row.target, ".conf") ? "" : "/cvnfc.conf"), "a=1;\n");
    std::filesystem::create_symlink(row.target, row.link);

    Signal done;
    // Run in a child, so that a change waiting for a lock it holds itself, under the file's other
    // name, fails the test at the time limit instead of blocking it.
    ChildProcess change([&] {
      DriverFiles files(6, "cvnfc", /*olderRelease=*/false);
      const RM_STATUS status = files.change([&files] {
        files.live.added.push_back({"b=2;\n"});
        // Both names lead to one file, and the a=1; expected below means that this edit of the
        // legacy lines must leave no trace in it.
        for (const auto& line : files.legacyLinesFor("a")) line.setValue(3, false);
        return true;
      });
      done.send();
      return static_cast<int>(status);
    });
    ASSERT_TRUE(done.await(10'000)) << "the change still waits";
    EXPECT_EQ(change.wait(), 0);
    EXPECT_EQ(readFile(kLive), "a=1;\nb=2;\n");
    EXPECT_EQ(readFile(kLegacy), "a=1;\nb=2;\n");
    EXPECT_TRUE(std::filesystem::is_symlink(row.link));
  }
}

TEST_F(SolarisFiles, ListsShowTheDriverOrTheFile) {
  depth(0) = 99;
  EXPECT_EQ(listed(GetDriverParamsSolaris, "lun-queue-depth"), 99u);
  EXPECT_EQ(listed(GetDriverParamsGlobalSolaris, "lun-queue-depth"), 30u);
  // The 0x in the remark must not make 10 hexadecimal, and neither the max- key nor the tmfc0-
  // line counts for the global row.
  writeFile(kConf, "lun-queue-depth=10; # 0x\nmax-lun-queue-depth=1;\ntmfc0-lun-queue-depth=2;\n");
  EXPECT_EQ(listed(GetDriverParamsGlobalSolaris, "lun-queue-depth"), 10u);
}

TEST_F(SolarisFiles, ADynamicChangeReachesThePortNamedOrAll) {
  ASSERT_EQ(SetDriverParamSolaris(wwpn(3), "lun-queue-depth=7", 0), 0u);
  EXPECT_EQ(std::pair(depth(0), depth(3)), std::pair(30u, 7u));
  ASSERT_EQ(SetDriverParamSolaris(wwpn(3), "lun-queue-depth=9", 2), 0u);
  EXPECT_EQ(std::pair(depth(0), depth(5)), std::pair(9u, 9u));
  EXPECT_EQ(SetDriverParamSolaris(kNoSuchPort, "lun-queue-depth=7", 0), 5u);

  // With changeState 0 the driver's value cannot be changed directly, hence 157. Flags 1 send the
  // change to the file instead: 160 while that is absent, and a port line once an empty file is
  // there.
  port(0).part<sim::Parameters>()["lun-queue-depth"].changeState = 0;
  EXPECT_EQ(SetDriverParamSolaris(wwpn(0), "lun-queue-depth=7", 0), 157u);
  EXPECT_EQ(SetDriverParamSolaris(wwpn(0), "lun-queue-depth=7", 1), 160u);
  writeFile(kConf, "");
  EXPECT_EQ(SetDriverParamSolaris(wwpn(0), "lun-queue-depth=7", 1), 0u);
  EXPECT_EQ(readFile(kConf), "tmfc0-lun-queue-depth=7;\n");
}

TEST_F(SolarisFiles, AMissingFileIsStartedEmptyExceptTheDriversOwn) {
  // The code helps to pick the file: cvnfc leads to cvnfc.conf with 6 but to tmfc.conf with 3. For
  // 6 and 9 an absent file is created empty; for 3 the read fails and leaves it absent.
  const struct {
    uint8_t code;
    const char *name, *path;
    RM_STATUS status;
  } cases[] = {{6, "cvnfc", "/etc/driver/drv/cvnfc.conf", 0},
               {9, "vrnqd_legacy", "/kernel/drv/vrnqd.conf", 0},
               {3, "cvnfc", kConf, 160}};
  for (const auto& row : cases) {
    std::filesystem::create_directories(std::filesystem::path(row.path).parent_path());
    std::remove(row.path);
    uint32_t count = 0;
    uint32_t width = 0;
    char* table = nullptr;
    uint8_t* states = nullptr;
    EXPECT_EQ(SolarisReadConfFile(&count, &width, &table, &states, 2, row.code, row.name), row.status) << row.path;
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(exists(row.path), row.status == 0) << row.path;
    EXPECT_EQ(readFile(row.path), "");
    std::free(table);
    std::free(states);
  }
}

TEST_F(SolarisFiles, ANodeOrLinkAtTheNameIsNeitherWaitedOnNorOpened) {
  constexpr char kFile[] = "/etc/driver/drv/cvnfc.conf";
  // Opening a FIFO for reading waits for a writer, opening a device can have effects of its own,
  // and a link to nothing must not have its target created.
  const struct {
    const char* name;
    std::function<void()> plant;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(kFile, 0644), 0); }},
      {"a link to a device", [&] { std::filesystem::create_symlink("/dev/full", kFile); }},
      {"a link to nothing", [&] { std::filesystem::create_symlink("missing.conf", kFile); }},
  };
  std::filesystem::create_directories("/etc/driver/drv");
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(kFile);
    row.plant();
    // Nonblocking, so the read below fails at once when no open was recorded. The watch has to be
    // in place before the call, or an open made by it would go unseen.
    const Descriptor opens(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_GE(inotify_add_watch(opens.get(), "/dev/full", IN_OPEN), 0);
    RM_STATUS status = 0;
    ASSERT_TRUE(returnsInTime([&] {
      uint32_t count = 0;
      uint32_t width = 0;
      char* table = nullptr;
      uint8_t* states = nullptr;
      status = SolarisReadConfFile(&count, &width, &table, &states, 2, 6, "cvnfc");
      std::free(table);
      std::free(states);
    }));
    EXPECT_EQ(status, 160u);
    std::array<char, 256> event;
    EXPECT_LT(read(opens.get(), event.data(), event.size()), 0) << "the device was opened";
    EXPECT_FALSE(std::filesystem::exists("/etc/driver/drv/missing.conf"));
    // symlink_status does not follow links, so this looks at the planted name itself, which must
    // not have been replaced by a plain file.
    EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(kFile)));
  }
}

TEST_F(SolarisFiles, TheWriterMergesNewRowsBesideTheirParameter) {
  const std::string path = "/etc/driver/drv/cvnfc.conf";
  // Target mode counts as on without a file. The 0x0 below turns it off although it stands behind
  // another entry on its line.
  EXPECT_EQ(isTargetModeParamEnabled("cvnfc"), 1u);
  writeFile(path, "a=1;\ncvnfc0-b=1;\ngone=1;\nx=1; target-mode=0x0;\n");
  EXPECT_EQ(isTargetModeParamEnabled("cvnfc"), 0u);

  uint32_t count = 0;
  uint32_t width = 0;
  char* table = nullptr;
  uint8_t* states = nullptr;
  // The 4 asks for spare rows behind those read, room for the three added below.
  ASSERT_EQ(SolarisReadConfFile(&count, &width, &table, &states, 4, 6, "cvnfc"), 0u);
  states[2] = 2;
  // New rows start behind the ones read and are merged by name: a=2; replaces a=1;, B=2; goes
  // before cvnfc0-b=1; since case does not matter, and target-mode=1; follows the line with the
  // old 0x0, whose value it then overrides. The row gone=1;, set to state 2, drops out.
  uint32_t row = count;
  for (const std::string_view line : {"target-mode=1;\n", "B=2;\n", "a=2;\n"}) {
    line.copy(table + size_t{row} * width, width);
    states[row++] = 1;
  }
  ASSERT_EQ(SolarisWriteConfFile(count, 4, width, table, states, 6, "cvnfc"), 0u);
  EXPECT_EQ(readFile(path), "a=2;\nB=2;\ncvnfc0-b=1;\nx=1; target-mode=0x0;\ntarget-mode=1;\n");
  EXPECT_EQ(isTargetModeParamEnabled("cvnfc"), 1u);
  EXPECT_EQ(SolarisWriteConfFile(0, 0, 0, nullptr, nullptr, 6, "cvnfc"), 186u);

  ASSERT_EQ(SolarisReadConfFile(&count, &width, &table, &states, 0, 6, "cvnfc"), 0u);
  // Unlike the reader, the writer does not start an absent file, so rows read earlier do not bring
  // back a file deleted since.
  std::filesystem::remove(path);
  EXPECT_EQ(SolarisWriteConfFile(count, 0, width, table, states, 6, "cvnfc"), 159u) << "a file gone since the read";
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace test

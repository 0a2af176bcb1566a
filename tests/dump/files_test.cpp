#include <sys/stat.h>

#include "dump_test.h"

namespace test {
namespace {

class DumpFiles : public DumpTest {
 protected:
  /// Each is younger than the one before.
  void addFiles(const std::string& extension, int count, mode_t mode = 0644) {
    for (int made = 0; made < count; ++made) {
      const std::string path = kDumps + "/simhost_ID_" + std::to_string(900 - ++serial_) + extension;
      writeFile(path, "x");
      std::filesystem::last_write_time(path, std::filesystem::file_time_type() + std::chrono::seconds(serial_));
      chmod(path.c_str(), mode);
    }
  }

 private:
  int serial_ = 0;
};

TEST_F(DumpFiles, ADumpIsListedAndDeletedAndTheOtherSettingsSurvive) {
  const std::string settings = readFile("/etc/cim/vorkad/vorkadRMConfig");
  std::filesystem::remove(kDumps);
  ASSERT_EQ(dump(kUlmar), 0u);
  ASSERT_EQ(dump(kFennix), 0u);
  struct {
    RM_DUMP_FILE_LIST head{.total = 4};
    char names[4][256]{};
  } list;
  ASSERT_EQ(LRM_GetDumpFileNames(wwpn(0), &list.head), 0u);
  EXPECT_EQ(list.head.total, 4u);

  EXPECT_EQ(LRM_DeleteDumpFiles(wwpn(kFennix + 1)), 0u);
  EXPECT_THAT(dumpFiles(), AllOf(SizeIs(2), Each(HasSubstr("100002564b000100"))));
  EXPECT_EQ(LRM_DeleteDumpFiles(wwpn(kUlmar)), 0u);
  EXPECT_THAT(dumpFiles(), IsEmpty());
  EXPECT_THAT(settings, ContainsRegex("\n.*\nDumpDir:"));
  EXPECT_EQ(readFile("/etc/cim/vorkad/vorkadRMConfig"), settings);
}

TEST_F(DumpFiles, AThirdDumpRemovesTheOldestSetOfItsOwnPort) {
  CRM_SetDumpRetentionCount(2);
  int age = 10;
  for (const uint32_t board : {1, 0, 0, 0}) {
    const auto before = dumpFiles();
    ASSERT_EQ(dump(board), 0u);
    advanceClock(10s);
    --age;
    for (const std::string& name : dumpFiles()) {
      if (std::ranges::count(before, name) == 0)
        std::filesystem::last_write_time(kDumps + "/" + name, std::filesystem::file_time_type() - 1s * age);
    }
  }
  EXPECT_THAT(dumpFiles(".dmp"), ElementsAre(EndsWith("0100_231114-221340.dmp"), EndsWith("0100_231114-221350.dmp"),
                                             EndsWith("0101_231114-221320.dmp")));
  EXPECT_THAT(dumpFiles(".txt"), SizeIs(3));
}

TEST_F(DumpFiles, APurgeMakesRoomForOneMore) {
  struct Case {
    const char* preference;
    int writable;
    int readOnly;
    uint32_t kind;
    size_t left;
  };
  for (const Case& c : {Case{"", 10, 0, 0, 9},
                        {"", 3, 9, 0, 9},
                        {"", 9, 0, 0, 9},
                        {"", 12, 0, 3, 10},
                        {"DumpFileRetentionCount: 0\n", 4, 1, 0, 1},
                        {"DumpFileRetentionCount:600\n", 11, 0, 0, 9},
                        {"A:1\nDumpFileRetentionCount:-1\n", 11, 0, 0, 9},
                        {"", 11, 0, 7, 11}}) {
    std::filesystem::remove_all(kDumps);
    writeFile("/etc/cim/vorkad/vorkadRMPref", c.preference);
    addFiles(c.kind == 3 ? ".fat" : ".txt", c.readOnly, 0444);
    addFiles(c.kind == 3 ? ".fat" : ".txt", c.writable);
    const std::string youngest = dumpFiles().front();
    EXPECT_EQ(Dump_PurgeDumpFilesUnix("ID", c.kind), 0u);
    EXPECT_THAT(dumpFiles(), SizeIs(c.left)) << c.preference << c.writable;
    EXPECT_EQ(dumpFiles().front() == youngest, c.left > static_cast<size_t>(c.readOnly));
  }
}

TEST_F(DumpFiles, SetsOfTheSameAgeArePurgedWhole) {
  CRM_SetDumpRetentionCount(2);
  for (const char* name : {"1.txt", "2.txt", "2.bin", "1.bin"}) {
    writeFile(kDumps + "/simhost_ID_" + name, "x");
    std::filesystem::last_write_time(kDumps + "/simhost_ID_" + name, {});
  }
  EXPECT_EQ(Dump_PurgeDumpFiles("ID", 0xE200), 0u);
  EXPECT_THAT(dumpFiles(), AllOf(SizeIs(2), Each(HasSubstr("ID_2."))));
}

TEST_F(DumpFiles, NeitherAnEmptyPatternNorAnUnfinishedFileMatches) {
  CRM_SetDumpRetentionCount(0);
  addFiles(".core", 1);
  addFiles(".core.part", 1);
  Dump_PurgeDumpFilesUnix("", 6);
  Dump_PurgeCnaDumpFiles("", 1);
  Dump_DeleteDumpFilesUnix("", 6);
  EXPECT_THAT(dumpFiles(), SizeIs(2));
  Dump_PurgeCnaDumpFiles("ID", 1);
  EXPECT_THAT(dumpFiles(), ElementsAre(EndsWith(".part")));
}

TEST_F(DumpFiles, AFailedOpenLeavesTheCallerNothingToCloseTwice) {
  std::filesystem::create_directory(kDumps + "/simhost_ID_231114-221320.dmp");
  FILE *text = nullptr, *dmp = nullptr, *cee = nullptr;
  EXPECT_EQ(Dump_CreateDumpFiles("ID", &text, &dmp, &cee, nullptr, 0xFE05, 0), 33u);
  EXPECT_THAT((std::array{text, dmp, cee}), Each(nullptr));

  writeFile("/etc/cim/vorkad/vorkadRMConfig", "DumpDir:/no/such/place\n");
  EXPECT_EQ(dump(kUlmar), 33u);
  writeFile("/etc/cim/vorkad/vorkadRMConfig", "Other:1\n");
  EXPECT_EQ(dump(kUlmar), 70u);
}

}  // namespace
}  // namespace test

/*
 * Covers the retention count, the dump directory and the listing and fetching of dump files. The
 * count lives in kPreferences and the directory in kConfig under DumpDir, so tests set up a state
 * by writing those files and read them to see what a call changed. Names come from the caller, and
 * several tests check that they cannot lead out of the directory.
 */
#include <arpa/inet.h>
#include <hbarm/dump_files.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/child_process.h"
#include "support/host_files.h"
#include "support/host_test.h"

namespace test {
namespace {

const std::string kSettings = "/etc/cim/vorkad";
const std::string kConfig = kSettings + "/vorkadRMConfig";
const std::string kPreferences = kSettings + "/vorkadRMPref";
constexpr HBA_NAME kAnyPort{};

TEST(DumpRetention, IsTenUntilSetAndOutlivesTheProcess) {
  uint32_t count = 0;
  EXPECT_EQ(LRM_GetDumpRetentionCount(kAnyPort, &count), 0u);
  EXPECT_EQ(count, 10u);
  writeFile(kPreferences, "Other:1\n");
  // Set in a child process, so the 25 read below has to come from the file. The rewrite keeps
  // nothing but its own line, and Other:1 is gone.
  EXPECT_EQ(ChildProcess([] { return static_cast<int>(LRM_SetDumpRetentionCount(kAnyPort, 25)); }).wait(), 0);
  EXPECT_EQ(LRM_GetDumpRetentionCount(kAnyPort, &count), 0u);
  EXPECT_EQ(count, 25u);
  EXPECT_EQ(readFile(kPreferences), "DumpFileRetentionCount:25\n");
}

TEST(DumpRetention, APreferenceFileThatCannotBeWrittenIsNoSuccess) {
  mountVolume(kSettings, 16 * 1024);
  fillVolume(kSettings);
  uint32_t count = 77;
  // With no file and no room to make one, even the read answers 200, and it leaves count at 77.
  EXPECT_EQ(CRM_GetDumpRetentionCount(&count), 200u);
  EXPECT_EQ(count, 77u);
  EXPECT_EQ(CRM_SetDumpRetentionCount(5), 200u);
}

TEST(DumpDirectory, IsAddedThenReplacedAndCutToTheBuffer) {
  char directory[256] = "untouched";
  // Without a configuration file the get answers 0 and does not touch the buffer, while the set
  // below answers 160. A file that lacks DumpDir gives 70 instead.
  EXPECT_EQ(LRM_GetDumpDirectoryA(kAnyPort, directory, 256), 0u);
  EXPECT_STREQ(directory, "untouched");
  writeFile("/vmfs/volumes/one/..two/x", "");
  EXPECT_EQ(LRM_SetDumpDirectory(kAnyPort, "one"), 160u);

  writeFile(kConfig, "First:1");
  EXPECT_EQ(LRM_GetDumpDirectoryA(kAnyPort, directory, 256), 70u);
  EXPECT_EQ(LRM_SetDumpDirectory(kAnyPort, "one"), 0u);
  writeFile(kConfig, readFile(kConfig) + "Last:2\n");
  // The new line takes the place of the old one, between First and Last. A folder name may begin
  // with two dots, as long as the dots are not the whole name.
  EXPECT_EQ(LRM_SetDumpDirectory(kAnyPort, "one/..two"), 0u);
  EXPECT_EQ(readFile(kConfig), "First:1\nDumpDir:/vmfs/volumes/one/..two\nLast:2\n");
  EXPECT_FALSE(exists(kConfig + "_1"));

  EXPECT_EQ(LRM_GetDumpDirectoryA(kAnyPort, directory, 256), 0u);
  EXPECT_STREQ(directory, "/vmfs/volumes/one/..two");
  // Room for five characters and the terminator.
  EXPECT_EQ(LRM_GetDumpDirectoryA(kAnyPort, directory, 6), 0u);
  EXPECT_STREQ(directory, "/vmfs");
  EXPECT_EQ(LRM_GetDumpDirectoryA(kAnyPort, directory, 0), 4u);
}

TEST(DumpDirectory, ABadNameOrAFullVolumeLeavesTheConfigurationAsItWas) {
  mountVolume(kSettings, 16 * 1024);
  writeFile(kConfig, "DumpDir:/old\n");
  for (const std::string& name : {std::string("../../etc"), std::string("a\nSecure:0"), std::string(232, 'n')}) {
    // These folders exist, so 27 is for the names themselves: one climbs out of /vmfs/volumes, one
    // would add a line to the configuration and one is too long.
    std::filesystem::create_directories("/vmfs/volumes/" + name);
    EXPECT_EQ(CRM_SetDumpDirectory(name.c_str()), 27u) << name;
  }
  EXPECT_EQ(CRM_SetDumpDirectory("missing"), 27u);

  std::filesystem::create_directories("/vmfs/volumes/good");
  fillVolume(kSettings);
  EXPECT_EQ(CRM_SetDumpDirectory("good"), 178u);
  EXPECT_EQ(readFile(kConfig), "DumpDir:/old\n");
}

TEST(DumpFiles, AreListedAsFarAsTheRoomGoes) {
  struct {
    RM_DUMP_FILE_LIST head;
    char names[3][256];
  } list{};
  EXPECT_EQ(LRM_GetDumpFileNames(kAnyPort, &list.head), 178u);
  writeFile(kConfig, "DumpDir:/tmp/dumps\n");
  for (const char* name : {"a.txt", "b.dmp", "c.bin", "folder/d.txt"}) writeFile(std::string("/tmp/dumps/") + name, "");

  // total is the room on entry and the number found afterwards, so the 3 stored by this call
  // serves the next one as its room. The file in the subfolder is not counted.
  list.head.total = 2;
  EXPECT_EQ(LRM_GetDumpFileNames(kAnyPort, &list.head), 191u);
  EXPECT_EQ(list.head.total, 3u);
  EXPECT_STREQ(list.names[2], "");
  EXPECT_EQ(LRM_GetDumpFileNames(kAnyPort, &list.head), 0u);
  const std::vector<std::string> names(std::begin(list.names), std::end(list.names));
  EXPECT_THAT(names, testing::UnorderedElementsAre("a.txt", "b.dmp", "c.bin"));

  uint32_t stored = 0;
  // Skipping the first two of three leaves one, which goes to names[0].
  EXPECT_EQ(CRM_GetDumpFileNames(kAnyPort, &list.head, 3, 2, &stored), 0u);
  EXPECT_EQ(stored, 1u);
  EXPECT_EQ(list.names[0], names[2]);
}

TEST(DumpFiles, AreFetchedInPiecesAndOnlyFromTheirDirectory) {
  std::string piece(4096, '\0');
  uint32_t count = 0;
  uint32_t fileSize = 0;
  const auto fetch = [&](const std::string& name, uint32_t offset) {
    // Set again for each call, as the answer overwrites it in network byte order.
    count = piece.size();
    return CRM_GetDumpFile(name.c_str(), offset, piece.data(), &count, &fileSize);
  };
  EXPECT_EQ(fetch("etc", 0), 178u);  // Without a configuration, the name must not be tried in "/".

  writeFile(kConfig, "DumpDir:/tmp/dumps\n");
  writeFile("/tmp/dumps/a.dmp", std::string(8192, 'a') + std::string(1808, 'z'));
  // An offset of 1 goes on from where the last piece ended and does not mean byte 1: pieces of
  // 4096, 4096 and 1808 make up the 10000 bytes, and one more call answers 1.
  for (const auto& [offset, expected] : {std::pair{0u, 4096u}, {1, 4096}, {1, 1808}}) {
    ASSERT_EQ(fetch("a.dmp", offset), 0u);
    EXPECT_EQ(ntohl(count), expected);
  }
  EXPECT_EQ(ntohl(fileSize), 10000u);
  EXPECT_EQ(piece[0], 'z');
  EXPECT_EQ(fetch("a.dmp", 1), 1u);
  // This path leads back to the existing file and is still refused.
  EXPECT_EQ(fetch("../dumps/a.dmp", 0), 178u);
  EXPECT_EQ(fetch(std::string(250, 'n'), 0), 178u);
}

// A pipe would hold the fetch until a writer came, and a device may act on an open or never end.
TEST(DumpFiles, APipeOrADeviceInTheirDirectoryIsFetchedAsNoFile) {
  writeFile(kConfig, "DumpDir:/tmp/dumps\n");
  std::filesystem::create_directories("/tmp/dumps");
  ASSERT_EQ(mkfifo("/tmp/dumps/pipe.dmp", 0600), 0);
  std::filesystem::create_symlink("/dev/zero", "/tmp/dumps/zero.dmp");
  for (const char* name : {"pipe.dmp", "zero.dmp"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(endsInTime([name] {
      std::string piece(4096, '\0');
      uint32_t count = piece.size();
      uint32_t fileSize = 0;
      EXPECT_EQ(CRM_GetDumpFile(name, 0, piece.data(), &count, &fileSize), 178u);
    }));
  }
}

}  // namespace
}  // namespace test

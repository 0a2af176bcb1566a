/*
 * Checks version texts, the naming of the operating system, the import of files into the client
 * repository and the byte order of target statistics. The system tests write release files and
 * compare the text built from them. The repository tests point the library at a folder, lay out
 * what may stand there, sometimes as another user, and then check both the answer and where the
 * bytes went.
 */
#include <hbarm/port_statistics.h>
#include <hbarm/repository.h>
#include <hbarm/versions.h>

#include <sys/stat.h>

#include <filesystem>

#include "runtime/settings/repository.h"
#include "support/host_files.h"
#include "support/library_test.h"
#include "support/other_user.h"

namespace test {
namespace {

TEST(Versions, TheSizeComesBackWithoutTheTerminator) {
  char text[16] = "old";
  uint32_t size = 10;
  EXPECT_EQ(RM_GetVersion(101, text, &size), 255u);
  EXPECT_STREQ(text, "old");
  size = 11;
  EXPECT_EQ(RM_GetVersion(102, text, &size), 0u);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(RM_GetVersion(107, text, &size), 2u);
  EXPECT_EQ(RM_GetVersion(109, text, &size), 11u);

  char table[7][64];
  EXPECT_EQ(LRM_GetAllVersions(table), 0u);
  EXPECT_THAT(std::vector<std::string>(table, table + 7),
              ElementsAre("12.8.132.0", "12.8.132.0", "12.8.132.0", "12.8.351.24", "Not Available", "Not Available",
                          "Not Available"));
}

TEST(Versions, TheSystemIsNamedByTheFirstFileThatExists) {
  const auto system = [] {
    char text[64];
    EXPECT_EQ(CRM_GetOsVersionStr(text, sizeof text), 0x40000u);
    return std::string(text);
  };
  std::filesystem::remove("/etc/vmware/ft-vmk-version");
  EXPECT_EQ(system(), "VMware ");
  // The prefix takes 7 characters, so with 52 more the text is 59 long. The blank and 5.50 would
  // make it 64 and leave no place for the terminator in 64 bytes, so the version is left out. With
  // 51 it just fits.
  writeFile("/etc/vmware/esxupdate/esxupdate.conf", "Distribution = " + std::string(52, 'x') + "\nversion=5.50\n");
  EXPECT_EQ(system(), "VMware " + std::string(52, 'x'));
  writeFile("/etc/vmware/esxupdate/esxupdate.conf", "Distribution = " + std::string(51, 'x') + "\nversion=5.50\n");
  EXPECT_EQ(system(), "VMware " + std::string(51, 'x') + " 5.50");
  // This file wins although esxupdate.conf still exists, and its ft-version line is not taken for
  // the version.
  writeFile("/etc/vmware/ft-vmk-version", "product = ESXi\nVERSION = 6.7.0\nft-version = 9\n");
  EXPECT_EQ(system(), "VMware ESXi 6.7.0");
}

TEST(Versions, ALinuxReleaseFileIsParsedInPlace) {
  char text[256];
  EXPECT_EQ(GetLinuxDistribution(text), 1u);
  const std::string longName = "NAME=" + std::string(200, 'n') + "\n";
  const struct {
    const char* file;
    std::string contents, expected;
  } cases[] = {
      {"SuSE-release", "Server 11\nVERSION = 11\nPATCHLEVEL = 4\n", "SL11.4"},
      {"redhat-release", "one two three four five release 6.10.1 (x)\n", "RH6.10"},
      {"redhat-release", "one two three four five release 12345.678\n", ""},
      {"redhat-release", "one two three four five release 123.456\n", "RH123.456"},
      {"redhat-release", "XenServer 7\n", "XenSrv"},
      {"os-release", "NAME=\"ESXi\"\nPRETTY_NAME=\"no\"\nVERSION_ID=\"8.0\"\n", "ESXi 8.0 "},
      {"os-release", "NAME=Unquoted\nVERSION_ID=8\n", "Unquoted "},
      {"os-release", longName + longName, std::string(200, 'n') + " " + std::string(54, 'n')},
  };
  // Earlier files stay in place, so the order of the rows matters: redhat-release has to win over
  // SuSE-release, and os-release over both. In the last row 200 characters, a blank and 54 more
  // make 255, which with the terminator fills text.
  for (const auto& row : cases) {
    writeFile(std::string("/etc/") + row.file, row.contents);
    EXPECT_EQ(GetLinuxDistribution(text), 0u);
    EXPECT_EQ(text, row.expected);
  }
}

TEST(Repository, AnImportedFileArrivesWholeOrNotAtAll) {
  mountVolume("/small", 64 << 10);
  std::string("/small/repository/").copy(hbarm::clientRepository, 255);
  writeFile("/tmp/My Image.all", "image");
  EXPECT_EQ(RM_ImportHBAFileA("/tmp/My Image.all"), 0u);
  // The source is now the repository's own copy; emptying the destination before reading would
  // destroy it.
  EXPECT_EQ(RM_ImportHBAFileA("/small/repository/My_Image.all"), 0u);
  EXPECT_EQ(readFile("/small/repository/My_Image.all"), "image");

  EXPECT_EQ(RM_ImportHBAFileA("/tmp/missing"), 1u);
  writeFile("/tmp/big.all", std::string(100 << 10, 'x'));
  // 100 KiB cannot fit on the 64 KiB volume, and no partial file may remain under any name.
  EXPECT_EQ(RM_ImportHBAFileA("/tmp/big.all"), 200u);
  EXPECT_THAT(filesIn("/small/repository"), ElementsAre("My_Image.all"));
}

constexpr char kRepository[] = "/tmp/RMRepository";

/// What may stand at the default repository's path, in a folder that every user may write.
struct RepositoryFolder {
  const char* what;
  void (*make)();
  RM_STATUS answer;
};

void makeRepository(mode_t mode) {
  std::filesystem::create_directory(kRepository);
  // The mode given at creation is cut by the umask, so the exact one is set here.
  EXPECT_EQ(chmod(kRepository, mode), 0);
}

// Starts from no repository, has one of the two users make the row's layout and then imports.
// Whatever the answer, the file at kRootsOnly must keep its contents: a link laid in the other
// user's folder leads to it.
void expectImportInto(const RepositoryFolder& row, bool byOtherUser) {
  SCOPED_TRACE(row.what);
  std::filesystem::remove_all(kRepository);
  makeRootsOnlyFile();
  runAs(byOtherUser, row.make);
  std::string("/tmp/RMRepository/").copy(hbarm::clientRepository, 255);
  writeFile("/vmfs/volumes/image.all", "image");
  RM_STATUS status = 0;
  const std::string console = consoleOf([&] { status = RM_ImportHBAFileUNIX("/vmfs/volumes/image.all"); });
  EXPECT_EQ(status, row.answer);
  EXPECT_EQ(readFile(kRootsOnly), "secret\n");
  if (row.answer == 0) {
    EXPECT_EQ(readFile("/tmp/RMRepository/image.all"), "image");
  } else {
    EXPECT_EQ(console, "RM_ImportHBAFileUNIX: error creating client repo\n");
  }
}

TEST(Repository, InTmpOnlyAFolderOfItsOwnThatNoOneElseWritesTakesAFile) {
  // 0660 gives the group write but not search permission, without which it cannot add or rename
  // entries, and that folder is accepted. 0770 gives both and is refused.
  const RepositoryFolder rows[] = {
      {"nothing", [] {}, 0},
      {"its own", [] { makeRepository(0700); }, 0},
      {"its own, without search", [] { makeRepository(0660); }, 0},
      {"its own, open to its group", [] { makeRepository(0770); }, 200},
      {"its own, open to all", [] { makeRepository(01777); }, 200},
      {"a link to a folder of its own", [] { std::filesystem::create_directory_symlink("/scratch", kRepository); },
       200},
  };
  for (const RepositoryFolder& row : rows) expectImportInto(row, false);
  EXPECT_FALSE(exists("/scratch/image.all"));
}

using OthersRepository = WithOtherUser<testing::Test>;

TEST_F(OthersRepository, TakesNoFile) {
  const RepositoryFolder rows[] = {
      {"empty", [] { std::filesystem::create_directory(kRepository); }, 200},
      {"with a link at the file's name",
       [] {
         std::filesystem::create_directory(kRepository);
         std::filesystem::create_symlink(kRootsOnly, "/tmp/RMRepository/image.all");
       },
       200},
  };
  for (const RepositoryFolder& row : rows) expectImportInto(row, true);
}

using OthersRepositoryWay = WithOtherUser<LibraryTest>;

// The start makes the repository, and the import copies into it, only in the folder that the path leads to without a
// link where another user may change the names.
TEST_F(OthersRepositoryWay, FollowsNoLinkWhereAnotherUserMayChangeIt) {
  writeFile("/vmfs/volumes/image.all", "image");
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.what);
    lay(way);
    writeFile("/etc/cim/vorkad/vorkadRMConfig", std::string("RepositoryDir:") + way.folder + "/RMRepository\n");
    // The start has to succeed for each way. Where reached is null no folder may be used, and it
    // is the import that fails.
    EXPECT_EQ(restart(), 0u);
    EXPECT_EQ(RM_ImportHBAFileUNIX("/vmfs/volumes/image.all"), way.reached == nullptr ? 200u : 0u);
    EXPECT_THAT(filesIn(kLinkedFolder), IsEmpty());
    if (way.reached != nullptr) {
      EXPECT_EQ(readFile(std::string(way.reached) + "/RMRepository/image.all"), "image");
    }
  }
}

// Swapping by the wrong width would move values: words[15] lies at byte 380, and if bytes 376 to
// 383 were reversed as one 64-bit number, its 3 would turn up at 376.
TEST(TargetStatistics, EachFieldIsReversedByItsOwnWidth) {
  RM_COMSTAR_PORT_STATS source{.firstWord = 1}, copy;
  source.counters3[6] = 2;
  source.words[15] = 3;
  const sim::Memory sent(CRM_XfrRMComstarPortStatistics(&copy, &source), 384);
  EXPECT_EQ(sent.be64(0), 1u);
  EXPECT_EQ(sent.be64(312), 2u);
  EXPECT_EQ(sent.be32(380), 3u);
}

}  // namespace
}  // namespace test

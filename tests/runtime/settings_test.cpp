/*
 * Reads and writes the runtime's settings files, from the options of the ini file to key and value
 * lines that many writers share. Tests typically put a text in place, call the runtime and compare
 * the text that results, so that a lost, doubled or altered line shows up. Several getters store a
 * default when their setting is missing, so reading can change a file too. The later tests put
 * symbolic links in place of the files or let a crowd of processes and threads use one file at the
 * same time.
 */
#include <hbarm/dump_files.h>
#include <unistd.h>

#include <filesystem>
#include <list>
#include <set>
#include <sstream>
#include <thread>

#include "runtime/log.h"
#include "runtime/settings/host_settings.h"
#include "runtime/settings/ini_file.h"
#include "runtime/settings/key_value_file.h"
#include "runtime/settings/repository.h"
#include "support/child_process.h"
#include "support/host_files.h"
#include "support/host_test.h"

namespace test {
namespace {

using namespace hbarm;

constexpr char kConfig[] = "/etc/cim/vorkad/vorkadRMConfig";
constexpr char kPreferences[] = "/etc/cim/vorkad/vorkadRMPref";

// Together 24 workers, numbered 0 to 23, and 720 turns in a crowd.
constexpr int kProcesses = 3;
constexpr int kThreads = 8;
constexpr int kRounds = 30;

/// Three processes of eight threads each, as the agents of one host may be, take their turns at the same time. Each
/// thread has a worker number of its own and counts its rounds.
void inACrowd(const std::function<void(int worker, int round)>& turn) {
  Signal go;
  // A list never moves its elements as it grows, so a child stays where it was built until it is
  // waited for.
  std::list<ChildProcess> processes;
  for (int process = 0; process < kProcesses; ++process) {
    processes.emplace_back([&, process] {
      EXPECT_TRUE(go.await());
      {
        // The inner scope ends by joining the threads, so the failures of all turns are known
        // before the child reports.
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < kThreads; ++thread) {
          // The worker number is copied, as the loop variable moves on while the thread runs:
          // process 2, thread 3 is worker 19. The turn itself is shared and must bear being called
          // by several threads at once.
          threads.emplace_back([&, worker = process * kThreads + thread] {
            for (int round = 0; round < kRounds; ++round) turn(worker, round);
          });
        }
      }
      // A failed expectation is recorded only in the process where it happens; the exit code
      // carries it to the parent.
      return static_cast<int>(testing::Test::HasFailure());
    });
  }
  // One send for each child, since each awaits the signal once. They come after the loop, so that
  // the children start their turns together.
  for (size_t process = 0; process < processes.size(); ++process) go.send();
  for (ChildProcess& process : processes) EXPECT_EQ(process.wait(), 0);
}

/// The keys of the file's lines, in order.
std::vector<std::string> keysIn(const std::string& path) {
  std::vector<std::string> keys;
  std::istringstream lines(readFile(path));
  // A line without a colon is kept whole, because substr() then takes everything.
  for (std::string line; std::getline(lines, line);) keys.push_back(line.substr(0, line.find(':')));
  return keys;
}

TEST(IniFile, SetsTheOptionsAndReportsUnknownKeysByLine) {
  writeFile("/etc/cim/vorkad/rm.conf",
            "// LOG_MODE=1\n\tlog_mode = 0x1000 and a remark\n\n# no comment\nOUTSIZER=12abc\nInSizeR=none\n"
            "FILLBYTE 511\nREMOTE_HBA_WWPN=10:00:00:00:00:00:00:01\nPARAM01=7" +
                std::string(122, ' ') + "tail\n");
  setOptionDefaults();
  ASSERT_EQ(OpenIniFile(), 1u);
  EXPECT_EQ(consoleOf(ProcessIniFile),
            "\nError, Unknown Token: file=/etc/cim/vorkad/rm.conf, line=4, token=#"
            "\nError, Unknown Token: file=/etc/cim/vorkad/rm.conf, line=10, token=TAIL");
  // A number ends at the first character that does not belong to it, so 12abc counts as 12. Of
  // 511, which is 0x1FF, a byte keeps 0xFF.
  EXPECT_THAT(Options, testing::FieldsAre(0, 0x1000, 7, 0, 0, 0, 0, 12, 32, 128, 0xFF));

  OpenLogFile();
  // The mode 0x1000 from the ini file lets the Locks line through and holds back the Errors line.
  traceLine(LogBit::Locks, "wanted");
  traceLine(LogBit::Errors, "not wanted");
  EXPECT_EQ(readFile("/tmp/rm.log"), "\n\nQLX VERSION:  12.8.132.0\nwanted");
}

TEST(IniFile, FilesThatCannotBeOpenedAreOnlyReported) {
  std::remove("/etc/cim/vorkad/rm.conf");
  EXPECT_EQ(consoleOf([] { EXPECT_EQ(OpenIniFile(), 0u); }), "\nFile Open Error:   file=/etc/cim/vorkad/rm.conf");
  // Opens the log at its usual path first, so that the failing call below has an open log to
  // replace. LogFp must then be null and not the earlier stream.
  OpenLogFile();
  writeFile(kConfig, "LogFilePath:/nowhere/log\n");
  EXPECT_EQ(consoleOf(OpenLogFile), "\nFile Open Error:   file=/nowhere/log");
  EXPECT_EQ(LogFp, nullptr);
}

TEST(KeyValueFile, ALeadingPartMatchesButAnEmptyKeyDoesNot) {
  // A line matches if its key is a leading part of the wanted one: "Ke" answers for "Key", while
  // "KeyLonger" does not. An empty key would lead every key, so it is left out.
  writeFile("/tmp/f", ":empty\nremark\nKeyLonger:no\nKe:abcdef\nKey:second");
  char value[4] = "old";
  // The statuses tell the failures apart: 199 for a key that no line has, which also empties the
  // buffer, 200 for a missing file and 193 for a null buffer.
  EXPECT_EQ(getKeyValue("/tmp/f", "Other", value, 4), 199u);
  EXPECT_STREQ(value, "");
  EXPECT_EQ(getKeyValue("/tmp/f", "Key", value, 4), 0u);
  EXPECT_STREQ(value, "abc");
  EXPECT_EQ(getKeyValue("/tmp/none", "Key", value, 4), 200u);
  EXPECT_EQ(getKeyValue("/tmp/f", "Key", nullptr, 4), 193u);

  // Both matching lines change and get the full key, so "Ke:abcdef" becomes "Key:new" as well. The
  // last line gains the line break it lacked.
  EXPECT_EQ(replaceKeyValue("/tmp/f", "Key", "new"), 0u);
  EXPECT_EQ(readFile("/tmp/f"), ":empty\nremark\nKeyLonger:no\nKey:new\nKey:new\n");
}

TEST(KeyValueFile, BothWritersKeepOneSettingToALine) {
  for (const auto write : {setKeyValue, replaceKeyValue}) {
    writeFile("/tmp/f", "A:1");
    // A line break in the value or the key would start another setting, so both are refused and
    // the file stays untouched.
    EXPECT_EQ(write("/tmp/f", "B", "x\nLogFilePath:/etc/passwd"), 200u);
    EXPECT_EQ(write("/tmp/f", "B\nC", "x"), 200u);
    EXPECT_EQ(write("/tmp/f", "B", std::string(252, 'x')), 200u);
    EXPECT_EQ(readFile("/tmp/f"), "A:1");
    // Key, colon and 251 characters make a line of 253, which is stored; one character more was
    // refused above. The unfinished line "A:1" is ended first, or the new setting would run into
    // it.
    EXPECT_EQ(write("/tmp/f", "B", std::string(251, 'x')), 0u);
    EXPECT_EQ(readFile("/tmp/f"), "A:1\nB:" + std::string(251, 'x') + "\n");
  }
}

TEST(KeyValueFile, AFullDiskLeavesTheFileAsItWas) {
  mountVolume("/small", 64 << 10);
  // These are 4091 bytes, so a page of 4096 has room for five more, while "Key:value" with its
  // line break needs ten. Writing in place on the full volume could leave half a setting behind.
  const std::string almostAPage = std::string(4090, '-') + "\n";
  writeFile("/small/f", almostAPage);
  fillVolume("/small");
  EXPECT_EQ(setKeyValue("/small/f", "Key", "value"), 200u);
  EXPECT_EQ(replaceKeyValue("/small/f", "Key", "value"), 200u);
  EXPECT_EQ(readFile("/small/f"), almostAPage);
  // No work file is left, only the lock, which must stay.
  EXPECT_THAT(filesIn("/small"), ElementsAre("f", "f.lock", "filler"));
}

TEST(HostSettings, ManagementHostValuesOutliveTheProcess) {
  writeFile(kConfig, "DumpDir:/vmfs/volumes/a\nManagementHost:false\n");
  // Another process does the writing, so the values read below can only come from the file.
  ChildProcess writer([] {
    // A 5 is taken as on: it is stored as true and reads back as 1.
    const uint32_t on = 5;
    return static_cast<int>(setManagementHostMode(&on) | setExclusiveHostMgmnt(&on) |
                            setMgmntHostIpAddress("10.0.0.9"));
  });
  ASSERT_EQ(writer.wait(), 0);
  EXPECT_EQ(consoleOf([] { EXPECT_EQ(setMgmntHostIpAddress("1.2.3.4\nLogFilePath:/x"), 200u); }),
            "setMgmntHostIpAddress: call to replaceKeyValue failed\n");

  // Each variable starts at the value that is not expected, so a getter that writes nothing is
  // noticed.
  uint32_t managing = 0, exclusive = 0, remote = 1;
  char address[256];
  EXPECT_EQ(getManagementHostMode(&managing) | getExclusiveHostMgmnt(&exclusive) | getServerOperatingMode(&remote) |
                getMgmntHostIpAddress(address),
            0u);
  EXPECT_EQ(std::tuple(managing, exclusive, remote), std::tuple(1u, 1u, 0u));
  EXPECT_STREQ(address, "10.0.0.9");
  // The ServerRemoteOperation line comes from the getter above, which found no such setting and
  // stored its default.
  EXPECT_THAT(readFile(kConfig), testing::AllOf(testing::StartsWith("DumpDir:/vmfs/volumes/a\nManagementHost:true\n"),
                                                testing::EndsWith("\nServerRemoteOperation:disabled\n")));
}

TEST(HostSettings, TheRepositoryIsCreatedFromItsDefault) {
  // An empty value is treated like a missing one: the default takes its place in the same line.
  writeFile(kConfig, "RepositoryDir:\n");
  ASSERT_EQ(getRepository(clientRepository), 0u);
  EXPECT_EQ(readFile(kConfig), "RepositoryDir:/tmp/RMRepository\nLastFWDir:/tmp/RMRepository\n");
  EXPECT_TRUE(exists("/tmp/RMRepository"));

  char name[256];
  // Only the part after the last slash counts. Blanks before its dot become underscores and those
  // behind it stay; without a dot in the name, as in "c d", the blank is replaced too. A dot in
  // the folder's name has no effect.
  EXPECT_STREQ(GenerateRepositoryNameA("/var/t.p/My Image.a l", name), "/tmp/RMRepository/My_Image.a l");
  EXPECT_STREQ(GenerateRepositoryNameA("/a.b/c d", name), "/tmp/RMRepository/c_d");
  EXPECT_EQ(strlen(GenerateRepositoryNameA(std::string(300, 'x'), name)), 255u);

  // mkdir() makes one level only, so a missing parent is enough to make it fail.
  writeFile(kConfig, "RepositoryDir:/no/parent\n");
  EXPECT_EQ(consoleOf([&] { EXPECT_EQ(getRepository(name), 200u); }),
            "getRepository: call to mkdir failed. repository is </no/parent>\n");
}

TEST(HostSettings, AReadOnlyRootHasNoRepository) {
  makeReadOnly("/scratch");
  // chroot() holds for the rest of the process, so a child has to do it.
  ChildProcess onReadOnlyRoot([] {
    EXPECT_EQ(chroot("/scratch"), 0);
    char text[256] = "untouched";
    // Status 0 alone does not mean that there is a repository: here the buffer is left as it was.
    EXPECT_EQ(getRepository(text), 0u);
    EXPECT_STREQ(text, "untouched");
    EXPECT_STREQ(GenerateRepositoryNameUNIX("/a/b c.all", text), "/a/b c.all");
    EXPECT_EQ(getLogFilePath(text), 200u);
    return static_cast<int>(HasFailure());
  });
  EXPECT_EQ(onReadOnlyRoot.wait(), 0);
}

TEST(HostSettings, TheTcpPortComesFromTheLastLineThatNamesIt) {
  uint16_t port = 0;
  // Without the file the status is 178; a file that lacks the key gives 199 and the default port.
  EXPECT_EQ(getTcpPortNumber(&port), 178u);
  // In the second case the later line wins in spite of its #, and 0x1000 is read as 4096. 1023 and
  // 65536 are out of range and give the default with status 107, but 0 is accepted as it stands.
  const struct {
    const char* contents;
    uint32_t status;
    uint16_t port;
  } cases[] = {{"Other:1\n", 199, 23333},
               {"TcpSocketPortNumber:2000\n#TcpSocketPortNumber:0x1000\n", 0, 4096},
               {"TcpSocketPortNumber:0\n", 0, 0},
               {"TcpSocketPortNumber:1023\n", 107, 23333},
               {"TcpSocketPortNumber:65536\n", 107, 23333}};
  for (const auto& row : cases) {
    writeFile("/etc/cim/vorkad/vorkadDiscConfig", row.contents);
    EXPECT_EQ(getTcpPortNumber(&port), row.status) << row.contents;
    EXPECT_EQ(port, row.port) << row.contents;
  }
}

/// How a host may link a settings file, and where its text then lives.
struct Link {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  ///< Link, then what it names, made in this order.
  std::string target;
};

// The @ stands for the settings file's own path, which link() fills in, so one table serves both
// files. A relative target counts from the folder of its link: three levels up from
// /etc/cim/vorkad is the root.
const Link kLinks[] = {
    {"AbsoluteElsewhere", {{"@", "/scratch/settings/real"}}, "/scratch/settings/real"},
    {"Relative", {{"@", "real"}}, "/etc/cim/vorkad/real"},
    {"RelativeUpAndAcross", {{"@", "../../../scratch/real"}}, "/scratch/real"},
    {"ToALink", {{"@", "/scratch/middle"}, {"/scratch/middle", "../scratch/settings/real"}}, "/scratch/settings/real"},
};

/// The file at `path` becomes a link of this kind to `text`.
void link(const Link& kind, const std::string& path, const std::string& text) {
  std::filesystem::create_directories("/scratch/settings");
  for (const auto& [from, to] : kind.links) {
    const std::string at = from == "@" ? path : from;
    // This removes a link itself and not what it names. Without it the next round would fail, as
    // create_symlink() does not replace an existing name.
    std::filesystem::remove(at);
    std::filesystem::create_symlink(to, at);
  }
  writeFile(kind.target, text);
  // A new file would not get 0604 under the usual umasks, so finding it later shows that the mode
  // was carried over.
  std::filesystem::permissions(kind.target, std::filesystem::perms(0604));
}

void expectLinkedTo(const Link& kind, const std::string& path) {
  EXPECT_TRUE(std::filesystem::is_symlink(path)) << kind.name;
  EXPECT_EQ(std::filesystem::canonical(path), kind.target) << kind.name;
  EXPECT_EQ(std::filesystem::status(kind.target).permissions(), std::filesystem::perms(0604)) << kind.name;
  const std::string folder = std::filesystem::path(path).parent_path();
  const std::string targetFolder = std::filesystem::path(kind.target).parent_path();
  // Names that end in ".%" are work files. Both folders are searched, as one could be left beside
  // the link or beside its target.
  for (const std::string& name : filesIn(folder)) EXPECT_FALSE(name.ends_with(".%")) << kind.name << " " << name;
  for (const std::string& name : filesIn(targetFolder)) EXPECT_FALSE(name.ends_with(".%")) << kind.name << " " << name;
  // One lock for a writer through the link and one that names the file itself.
  EXPECT_FALSE(exists(path + ".lock")) << kind.name;
  EXPECT_TRUE(exists(kind.target + ".lock")) << kind.name;
}

TEST(SharedSettings, ALinkedSettingsFileStaysALinkAndItsTargetChanges) {
  for (const Link& kind : kLinks) {
    link(kind, kPreferences, "DumpFileRetentionCount:7\n");
    EXPECT_EQ(CRM_SetDumpRetentionCount(25), 0u) << kind.name;
    uint32_t count = 0;
    EXPECT_EQ(CRM_GetDumpRetentionCount(&count), 0u) << kind.name;
    EXPECT_EQ(count, 25u) << kind.name;
    expectLinkedTo(kind, kPreferences);
    EXPECT_EQ(readFile(kind.target), "DumpFileRetentionCount:25\n") << kind.name;

    std::filesystem::create_directories("/vmfs/volumes/store");
    // Both settings files now lead to the same target. link() has written its text anew, so the
    // retention count is gone from it.
    link(kind, kConfig, "RepositoryDir:/tmp/repository\n");
    EXPECT_EQ(setMgmntHostIpAddress("10.0.0.7"), 0u) << kind.name;
    EXPECT_EQ(CRM_SetDumpDirectory("store"), 0u) << kind.name;
    uint32_t remote = 1;
    // This getter appends its default, so the link has to survive a read as well.
    EXPECT_EQ(getServerOperatingMode(&remote), 0u) << kind.name;
    expectLinkedTo(kind, kConfig);
    EXPECT_EQ(readFile(kind.target),
              "RepositoryDir:/tmp/repository\nMngmtHostIpAddress:10.0.0.7\nDumpDir:/vmfs/volumes/store\n"
              "ServerRemoteOperation:disabled\n")
        << kind.name;
  }
}

TEST(SharedSettings, ADanglingLinkGetsItsTargetCreated) {
  std::filesystem::create_directories("/scratch/settings");
  for (const char* path : {kPreferences, kConfig}) {
    std::filesystem::create_symlink("/scratch/settings/" + std::filesystem::path(path).filename().string(), path);
  }
  uint32_t count = 0;
  // Nothing exists behind the link yet. The getter answers its default and creates the target with
  // it, instead of putting a plain file in the link's place.
  EXPECT_EQ(CRM_GetDumpRetentionCount(&count), 0u);
  EXPECT_EQ(count, 10u);
  EXPECT_EQ(readFile("/scratch/settings/vorkadRMPref"), "DumpFileRetentionCount:10\n");
  uint32_t remote = 1;
  EXPECT_EQ(getServerOperatingMode(&remote), 0u);
  EXPECT_EQ(readFile("/scratch/settings/vorkadRMConfig"), "ServerRemoteOperation:disabled\n");
  EXPECT_TRUE(std::filesystem::is_symlink(kPreferences));
  EXPECT_TRUE(std::filesystem::is_symlink(kConfig));

  // A link into a folder that does not exist is refused, and stays as it was.
  std::filesystem::remove(kPreferences);
  std::filesystem::create_symlink("/no/such/folder/pref", kPreferences);
  EXPECT_EQ(CRM_SetDumpRetentionCount(3), 200u);
  // The getter fails too, rather than answering its default of 10.
  EXPECT_EQ(CRM_GetDumpRetentionCount(&count), 200u);
  EXPECT_EQ(std::filesystem::read_symlink(kPreferences), "/no/such/folder/pref");

  // So is a loop of links.
  std::filesystem::remove(kPreferences);
  std::filesystem::create_symlink("/scratch/loop", kPreferences);
  std::filesystem::create_symlink(kPreferences, "/scratch/loop");
  EXPECT_EQ(CRM_SetDumpRetentionCount(3), 200u);
  // read_symlink() looks at this one link; canonical() would throw on a loop.
  EXPECT_EQ(std::filesystem::read_symlink(kPreferences), "/scratch/loop");
}

TEST(SharedSettings, ThePreferenceFileHasOneModeWhicheverCallCreatesIt) {
  // Under this umask a file made with 0666 ends up as 0640, which both the setter and the getter
  // that stores a default must produce.
  const mode_t earlier = umask(027);
  std::vector<std::filesystem::perms> modes;
  // The plus turns each lambda into a function pointer. Without it the two would have different
  // types and could not stand in one list.
  for (const auto create : {+[] { return CRM_SetDumpRetentionCount(4); },
                            +[] {
                              uint32_t count = 0;
                              return CRM_GetDumpRetentionCount(&count);
                            }}) {
    std::filesystem::remove(kPreferences);
    EXPECT_EQ(create(), 0u);
    modes.push_back(std::filesystem::status(kPreferences).permissions());
  }
  // The umask belongs to the whole process, so it must be restored for the tests that follow.
  umask(earlier);
  EXPECT_THAT(modes, ElementsAre(std::filesystem::perms(0640), std::filesystem::perms(0640)));
}

TEST(SharedSettings, TheRetentionCountReadBackIsAlwaysOneThatWasSet) {
  // None of these is the default, 10, nor what the file held before.
  const auto countOf = [](int worker, int round) { return static_cast<uint32_t>(1000 + 100 * worker + round); };
  // Complete before the crowd starts, so the threads can share it without a lock. Worker 23 in
  // round 29 gives 3329; as rounds stay below 100, no two turns share a count.
  std::set<uint32_t> set;
  for (int worker = 0; worker < kProcesses * kThreads; ++worker) {
    for (int round = 0; round < kRounds; ++round) set.insert(countOf(worker, round));
  }
  writeFile(kPreferences, "DumpFileRetentionCount:999\n");

  inACrowd([&](int worker, int round) {
    EXPECT_EQ(CRM_SetDumpRetentionCount(countOf(worker, round)), 0u);
    uint32_t count = 0;
    EXPECT_EQ(CRM_GetDumpRetentionCount(&count), 0u);
    // Another worker may have written since, so the count need not be this worker's own. A 999
    // would be the old text come back, and a 10 would mean that the reader found no setting.
    EXPECT_TRUE(set.contains(count)) << count;
  });
  EXPECT_THAT(readFile(kPreferences), testing::MatchesRegex("DumpFileRetentionCount:[0-9]+\n"));
}

TEST(SharedSettings, NoWriterOfTheConfigurationLosesAnotherOnesSetting) {
  for (int worker = 0; worker < kProcesses * kThreads; ++worker) {
    std::filesystem::create_directories("/vmfs/volumes/v" + std::to_string(worker));
  }
  writeFile(kConfig, "RepositoryDir:/tmp/repository\n");

  // Even rounds move the dump directory and odd ones the management host. The remote operation is read throughout,
  // so its default is written while the others change.
  inACrowd([](int worker, int round) {
    // Round 0 is even, so each worker has set a dump directory before it first reads one. An
    // address is certain only from round 1 on.
    if (round % 2 == 0) {
      EXPECT_EQ(CRM_SetDumpDirectory(("v" + std::to_string(worker)).c_str()), 0u);
    } else {
      EXPECT_EQ(setMgmntHostIpAddress("10.0." + std::to_string(worker) + "." + std::to_string(round)), 0u);
    }
    char text[256];
    EXPECT_EQ(CRM_GetDumpDirectoryA(text, sizeof text), 0u);
    EXPECT_THAT(std::string(text), testing::MatchesRegex("/vmfs/volumes/v[0-9]+"));
    // Before its first address, a worker may find none yet.
    EXPECT_EQ(getMgmntHostIpAddress(text), 0u);
    EXPECT_THAT(std::string(text),
                testing::MatchesRegex(round > 0 ? "10\\.0\\.[0-9]+\\.[0-9]+" : "(10\\.0\\.[0-9]+\\.[0-9]+)?"));
    uint32_t remote = 1;
    EXPECT_EQ(getServerOperatingMode(&remote), 0u);
    EXPECT_EQ(remote, 0u);
    // No worker writes this key, so it must be found at every moment, even while others rewrite
    // the file.
    EXPECT_EQ(getKeyValue(kConfig, "RepositoryDir", text, sizeof text), 0u);
  });
  // The order depends on who came first, but each key must appear exactly once: a lost update
  // would drop one, and two writers adding the same key would double it.
  EXPECT_THAT(keysIn(kConfig),
              testing::UnorderedElementsAre("RepositoryDir", "DumpDir", "MngmtHostIpAddress", "ServerRemoteOperation"));
}

}  // namespace
}  // namespace test

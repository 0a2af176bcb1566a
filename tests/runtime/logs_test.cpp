// The logs of the libraries: how the debug logs are switched on, and what each log does to what its path leads to.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/text.h"
#include "runtime/tracing/feature_log.h"
#include "support/library_test.h"
#include "support/other_user.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using hbarm::Descriptor;
using hbarm::formatText;

TEST(FeatureLog, OnlyTheExactTextSwitchesItOn) {
  constexpr char kLog[] = "/etc/cim/vorkad/featuremgmt.log";
  writeFile("/etc/cim/vorkad/rm.conf", "LOG_MODE=0x8000\n");
  EXPECT_EQ(hbarm::openFeatureLog(), nullptr);
  writeFile("/etc/cim/vorkad/rm.conf", "\nXLOG_MODE=0x00008000\n");
  const auto log = hbarm::openFeatureLog();
  ASSERT_NE(log, nullptr);
  log->entry("one");
  log->comment("two");
  EXPECT_THAT(readFile(kLog), testing::MatchesRegex("~{51}\n HBA Feature Management \n Run date: [^\n]{24}\n\n~{51}\n"
                                                    "one\n\\*{53}\n\\*two\\*{53}\n"));
  EXPECT_EQ(fs::status(kLog).permissions(), fs::perms(0600));
}

// Each agent that loads the library empties the log; one that loaded it before goes on writing at the new end, where a
// write at its own offset would leave a run of zero bytes, and make the log a binary file to the tools that read it.
TEST(FeatureLog, AnEarlierAgentWritesOnAtTheEndOfTheLogThatALaterOneEmptied) {
  constexpr char kLog[] = "/etc/cim/vorkad/wwnmgmt.log";
  hbarm::HBAFeatureLogFile earlier(kLog);
  earlier.entry("the earlier agent's line before the other's load");
  hbarm::HBAFeatureLogFile later(kLog);
  later.entry("the later agent's line");
  earlier.entry("the earlier agent's line after it");
  EXPECT_EQ(readFile(kLog), "the later agent's line\nthe earlier agent's line after it\n");
}

// Another user may have made the log before, and keeps it: only a fresh one is private.
using OthersFeatureLog = WithOtherUser<testing::Test>;

TEST_F(OthersFeatureLog, KeepsItsMode) {
  constexpr char kLog[] = "/etc/cim/vorkad/featuremgmt.log";
  writeFile("/etc/cim/vorkad/rm.conf", "LOG_MODE=0x00008000\n");
  writeFile(kLog, "");
  ASSERT_EQ(chown(kLog, kOtherUser, kOtherGroup), 0);
  ASSERT_EQ(chmod(kLog, 0644), 0);
  EXPECT_NE(hbarm::openFeatureLog(), nullptr);
  EXPECT_EQ(fs::status(kLog).permissions(), fs::perms(0644));
}

constexpr char kProcessLog[] = "/tmp/rm.log";

/// What stands at the process log's default path, which lies in a folder that every user may write.
struct Planted {
  const char* what;
  void (*plant)();
  bool written;
};

class ProcessLogInTmp : public LibraryTest {
 protected:
  void expectLogAfter(const Planted& row, bool byOtherUser) {
    SCOPED_TRACE(row.what);
    fs::remove(kProcessLog);
    makeRootsOnlyFile();
    runAs(byOtherUser, row.plant);
    const std::string planted = readFile(kProcessLog);

    RM_STATUS status = 1;
    EXPECT_EQ(consoleOf([&] { status = restart(); }), row.written ? "" : "\nFile Open Error:   file=/tmp/rm.log");
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(hbarm::LogFp != nullptr, row.written);
    EXPECT_EQ(readFile(kRootsOnly), "secret\n");
    EXPECT_EQ(readFile(kProcessLog), row.written ? planted + "\n\nQLX VERSION:  12.8.132.0 (VaDiz.DLL)" : planted);
  }
};

TEST_F(ProcessLogInTmp, IsAFileOfItsOwnWithOneNameOrMadeAnew) {
  const Planted rows[] = {
      {"nothing", [] {}, true},
      {"a file of its own", [] { writeFile(kProcessLog, "older\n"); }, true},
      {"a link", [] { fs::create_symlink(kRootsOnly, kProcessLog); }, false},
      {"a second name", [] { fs::create_hard_link(kRootsOnly, kProcessLog); }, false},
  };
  for (const Planted& row : rows) expectLogAfter(row, false);
}

using OthersProcessLog = WithOtherUser<ProcessLogInTmp>;

TEST_F(OthersProcessLog, IsNotWritten) {
  const Planted rows[] = {
      {"a link", [] { fs::create_symlink(kRootsOnly, kProcessLog); }, false},
      {"a file open to all", [] { writeFile(kProcessLog, "older\n"), chmod(kProcessLog, 0666); }, false},
  };
  for (const Planted& row : rows) expectLogAfter(row, true);
}

// A link on the way to the log is followed only in a folder that no other user may change, whoever made it.
TEST_F(OthersProcessLog, FollowsNoLinkOnTheWayWhereAnotherUserMayChangeIt) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.what);
    lay(way);
    const std::string path = std::string(way.folder) + "/rm.log";
    writeFile("/etc/cim/vorkad/vorkadRMConfig", "LogFilePath:" + path + "\n");
    RM_STATUS status = 1;
    const std::string console = consoleOf([&] { status = restart(); });
    EXPECT_EQ(status, 0u);
    EXPECT_THAT(filesIn(kLinkedFolder), IsEmpty());
    if (way.reached == nullptr) {
      EXPECT_EQ(console, "\nFile Open Error:   file=" + path);
      EXPECT_EQ(hbarm::LogFp, nullptr);
    } else {
      EXPECT_EQ(readFile(std::string(way.reached) + "/rm.log"), "\n\nQLX VERSION:  12.8.132.0 (VaDiz.DLL)");
    }
  }
}

/// What a log's path may lead to: the node, and the end at which what the library writes there comes out.
struct Node {
  std::string path;
  Descriptor output;
};

using MakeNode = Node (*)(const std::string& name);

Node terminal(const std::string& /*name*/) {
  Descriptor master(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  EXPECT_TRUE(master && grantpt(master.get()) == 0 && unlockpt(master.get()) == 0);
  return {ptsname(master.get()), std::move(master)};
}

Node pipeWithReader(const std::string& name) {
  EXPECT_EQ(mkfifo(name.c_str(), 0), 0);
  chmod(name.c_str(), 0640);
  return {name, Descriptor(open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))};
}

// Opening a pipe to write waits for a reader, and writing to a full one waits for room; the libraries must not.
Node pipeWithoutReader(const std::string& name) {
  Node pipe = pipeWithReader(name);
  pipe.output.reset();
  return pipe;
}

Node socketNode(const std::string& name) {
  sockaddr_un address{AF_UNIX, {}};
  name.copy(address.sun_path, sizeof address.sun_path - 1);
  Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  EXPECT_EQ(bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  chmod(name.c_str(), 0640);
  // Kept open, so that the socket lives while the library tries its path.
  return {name, std::move(socket)};
}

Node regularFile(const std::string& name) {
  writeFile(name, "older lines\n");
  chmod(name.c_str(), 0644);
  return {name, Descriptor(open(name.c_str(), O_RDONLY | O_CLOEXEC))};
}

/// Whether `text` comes out at `output`. A terminal hands on what it was given a moment later, and in the pieces that
/// each write made, so what comes is read until the text is in it or nothing more comes.
bool comesOut(const Descriptor& output, std::string_view text) {
  std::string seen;
  pollfd ready{.fd = output.get(), .events = POLLIN};
  while (output && seen.find(text) == std::string::npos && poll(&ready, 1, 5'000) == 1) {
    std::array<char, 4096> block{};
    const ssize_t size = read(output.get(), block.data(), block.size());
    if (size <= 0) break;
    seen.append(block.data(), static_cast<size_t>(size));
  }
  return seen.find(text) != std::string::npos;
}

/// In octal, as ls and chmod write it.
std::string modeOf(const std::string& path) {
  struct stat found {};
  EXPECT_EQ(stat(path.c_str(), &found), 0) << path;
  return formatText("%o", found.st_mode & 07777);
}

struct NodeKind {
  const char* name;
  MakeNode make;
  bool written;  ///< Whether a log there comes out at the other end.
};

void PrintTo(const NodeKind& kind, std::ostream* out) { *out << kind.name; }

class LinkedLogs : public LibraryTest, public testing::WithParamInterface<NodeKind> {};

// Each process opens the driver interface's log once, so every kind of node has a process of its own.
TEST_P(LinkedLogs, TheNodeKeepsItsModeAndNoCallWaits) {
  struct Log {
    const char* path;
    const char* firstText;
    bool madePrivate;  ///< A regular file becomes 0600.
  };
  const Log logs[] = {
      {"/var/log/rm.log", "QLX VERSION:", false},
      {"/etc/cim/vorkad/cnaboardmgmt.log", " CNA Board Management ", true},
      {"/scratch/log/libhlk.log", "**Start log conf", false},
  };
  writeFile("/scratch/libhlk.conf", "mask 0\n");
  writeFile("/etc/cim/vorkad/vorkadRMConfig", "LogFilePath:/var/log/rm.log\n");
  std::vector<Node> nodes;
  std::vector<std::string> before;
  for (const Log& log : logs) {
    fs::remove(log.path);
    nodes.push_back(GetParam().make("/scratch/node" + std::to_string(nodes.size())));
    fs::create_symlink(nodes.back().path, log.path);
    before.push_back(modeOf(nodes.back().path));
  }

  EXPECT_EQ(restart(), 0u);
  for (size_t index = 0; index < nodes.size(); ++index) {
    const Log& log = logs[index];
    SCOPED_TRACE(log.path);
    const bool regular = std::string(GetParam().name) == "regular file";
    EXPECT_EQ(modeOf(nodes[index].path), regular && log.madePrivate ? "600" : before[index]);
    EXPECT_EQ(comesOut(nodes[index].output, log.firstText), GetParam().written);
    EXPECT_TRUE(fs::is_symlink(log.path));
  }
}

INSTANTIATE_TEST_SUITE_P(Nodes, LinkedLogs,
                         testing::Values(NodeKind{"terminal", terminal, true},
                                         NodeKind{"pipe with a reader", pipeWithReader, true},
                                         NodeKind{"pipe without a reader", pipeWithoutReader, false},
                                         NodeKind{"socket", socketNode, false},
                                         NodeKind{"regular file", regularFile, true}),
                         [](const auto& kind) {
                           std::string name = kind.param.name;
                           std::erase(name, ' ');
                           return name;
                         });

}  // namespace
}  // namespace test

// The debug logs of the feature and converged models: how they are switched on, and what they do to what their path
// leads to.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <array>
#include <filesystem>
#include <functional>

#include "base/file.h"
#include "base/text.h"
#include "runtime/tracing/feature_log.h"
#include "support/library_test.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using hbarm::Descriptor;
using hbarm::formatText;

constexpr char kConvergedLog[] = "/etc/cim/vorkad/cnaboardmgmt.log";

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

/// What a log's path may lead to: the node, and the end at which what the library writes there comes out.
struct Node {
  std::string path;
  Descriptor output;
};

Node terminal() {
  Descriptor master(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  EXPECT_TRUE(master && grantpt(master.get()) == 0 && unlockpt(master.get()) == 0);
  return {ptsname(master.get()), std::move(master)};
}

Node pipeWith(bool reader) {
  EXPECT_EQ(mkfifo("/tmp/pipe", 0), 0);
  chmod("/tmp/pipe", 0640);
  return {"/tmp/pipe", reader ? Descriptor(open("/tmp/pipe", O_RDONLY | O_NONBLOCK | O_CLOEXEC)) : Descriptor()};
}

Node socketNode() {
  sockaddr_un address{AF_UNIX, "/tmp/socket"};
  Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  EXPECT_EQ(bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  chmod("/tmp/socket", 0640);
  // Kept open, so that the socket lives while the library tries its path.
  return {"/tmp/socket", std::move(socket)};
}

Node regularFile() {
  writeFile("/tmp/kept.log", "older lines\n");
  chmod("/tmp/kept.log", 0644);
  return {"/tmp/kept.log", Descriptor(open("/tmp/kept.log", O_RDONLY | O_CLOEXEC))};
}

std::string waitingAt(const Descriptor& output) {
  std::array<char, 4096> block{};
  const ssize_t size = output ? read(output.get(), block.data(), block.size()) : 0;
  return std::string(block.data(), static_cast<size_t>(std::max<ssize_t>(size, 0)));
}

/// In octal, as ls and chmod write it.
std::string modeOf(const std::string& path) {
  struct stat found {};
  EXPECT_EQ(stat(path.c_str(), &found), 0) << path;
  return formatText("%o", found.st_mode & 07777);
}

using DebugLog = LibraryTest;

TEST_F(DebugLog, ALinkedLogChangesTheModeOfARegularFileAlone) {
  struct Row {
    const char* name;
    std::function<Node()> make;
    bool madePrivate;
    bool logged;
  };
  const Row rows[] = {
      {"terminal", terminal, false, true},
      {"pipe with a reader", [] { return pipeWith(true); }, false, true},
      // Opening a pipe to write waits for a reader; the library must not.
      {"pipe without a reader", [] { return pipeWith(false); }, false, false},
      {"socket", socketNode, false, false},
      {"regular file", regularFile, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove(kConvergedLog);
    const Node node = row.make();
    fs::create_symlink(node.path, kConvergedLog);
    const std::string before = modeOf(node.path);

    EXPECT_EQ(restart(), 0u);
    EXPECT_EQ(modeOf(node.path), row.madePrivate ? "600" : before);
    EXPECT_EQ(waitingAt(node.output).find(" CNA Board Management ") != std::string::npos, row.logged);
    EXPECT_TRUE(fs::is_symlink(kConvergedLog));

    LRM_ExitLib();
    std::error_code terminalGoesWithItsMaster;
    fs::remove(node.path, terminalGoesWithItsMaster);
  }
}

}  // namespace
}  // namespace test

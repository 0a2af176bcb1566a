// A settings file whose path leads to a pipe, a device, a socket or a folder, as an administrator may point one: no
// call waits on it, none puts a file in its place or beside it, and each answers as for a file that cannot be read.
#include <hbarm/dump_files.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <filesystem>

#include "base/file.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/library_test.h"

namespace test {
namespace {

namespace fs = std::filesystem;

/// A node, and what keeps it alive while the library meets it.
struct Node {
  std::string path;
  hbarm::Descriptor keeper;
};

struct NodeKind {
  const char* name;
  Node (*make)();
};

void PrintTo(const NodeKind& kind, std::ostream* out) { *out << kind.name; }

// Opening a pipe waits for its other end, which nobody holds here.
Node pipeWithoutWriter() {
  EXPECT_EQ(mkfifo("/tmp/nodes/pipe", 0640), 0);
  return {"/tmp/nodes/pipe"};
}

// The simulated host's device nodes are the machine's own, which must come out of the test as they went in. One reads
// as empty, the other never ends.
Node nullDevice() { return {"/dev/null"}; }
Node endlessDevice() { return {"/dev/zero"}; }

Node socketNode() {
  const std::string path = "/tmp/nodes/socket";
  sockaddr_un address{AF_UNIX, {}};
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  hbarm::Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  EXPECT_EQ(bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  return {path, std::move(socket)};
}

Node folder() {
  fs::create_directory("/tmp/nodes/folder");
  return {"/tmp/nodes/folder"};
}

const NodeKind kNodes[] = {
    {"Pipe", pipeWithoutWriter}, {"Device", nullDevice}, {"EndlessDevice", endlessDevice},
    {"Socket", socketNode},      {"Folder", folder},
};

class LinkedNodes : public LibraryTest, public testing::WithParamInterface<NodeKind> {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    fs::create_directories("/tmp/nodes");
    fs::create_directories("/vmfs/volumes/store");
    node = GetParam().make();
    nodeFolder = fs::path(node.path).parent_path();
    for (const char* settings : {kConfiguration, kPreferences}) {
      fs::remove(settings);
      fs::create_symlink(node.path, settings);
    }
  }

  struct stat statusOfNode() const {
    struct stat status {};
    EXPECT_EQ(lstat(node.path.c_str(), &status), 0);
    return status;
  }

  static constexpr char kConfiguration[] = "/etc/cim/vorkad/vorkadRMConfig";
  static constexpr char kPreferences[] = "/etc/cim/vorkad/vorkadRMPref";

  Node node;
  std::string nodeFolder;
};

INSTANTIATE_TEST_SUITE_P(Each, LinkedNodes, testing::ValuesIn(kNodes), testing::PrintToStringParamName());

TEST_P(LinkedNodes, AreNeitherWaitedOnNorReplaced) {
  const struct stat before = statusOfNode();
  const std::vector<std::string> besideBefore = filesIn(nodeFolder);

  EXPECT_TRUE(endsInTime([this] {
    const FileFault none;
    EXPECT_EQ(CRM_SetDumpRetentionCount(7), 200u);
    uint32_t count = 0;
    EXPECT_EQ(CRM_GetDumpRetentionCount(&count), 200u);
    EXPECT_EQ(CRM_SetDumpDirectory("store"), 178u);
    char directory[256] = "unread";
    EXPECT_EQ(CRM_GetDumpDirectoryA(directory, sizeof directory), 0u);
    EXPECT_STREQ(directory, "unread");
    for (const std::string& step : none.durableSteps()) EXPECT_THAT(step, Not(HasSubstr(node.path)));
  }));

  const struct stat after = statusOfNode();
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(filesIn(nodeFolder), besideBefore);
  for (const char* settings : {kConfiguration, kPreferences}) EXPECT_EQ(fs::read_symlink(settings), node.path);
}

TEST_P(LinkedNodes, InTheIniFilesPlaceHoldUpNoStart) {
  fs::remove(kConfiguration);
  fs::remove("/etc/cim/vorkad/rm.conf");
  fs::create_symlink(node.path, "/etc/cim/vorkad/rm.conf");
  const struct stat before = statusOfNode();
  EXPECT_TRUE(endsInTime([this] { EXPECT_EQ(restart(), 0u); }));
  EXPECT_EQ(statusOfNode().st_mode, before.st_mode);
}

}  // namespace
}  // namespace test

// Agents started together on a fresh host, where the repository configuration is not there yet: while one of them
// reads it, the others make it.
#include <hbarm/library.h>

#include <filesystem>
#include <list>
#include <string>

#include "runtime/options.h"
#include "runtime/settings/host_settings.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/host_files.h"
#include "support/host_test.h"

namespace test {
namespace {

constexpr char kConfig[] = "/etc/cim/vorkad/vorkadRMConfig";
constexpr uint32_t kLogMode = 0x2;

/// 0 when the agent started and took its options from the INI file that the configuration names.
int startsWithItsOptions() {
  const RM_STATUS status = LRM_InitLib();
  return status == 0 && hbarm::Options.LOG_MODE == kLogMode ? 0 : 1;
}

/// An agent that reads a setting without a default, which makes the file where it is missing and takes no lock.
int readsItsManagementHost() {
  char address[256];
  return hbarm::getMgmntHostIpAddress(address) == 0 ? 0 : 1;
}

struct Start {
  const char* name;
  /// The first call of the reader's on the configuration that is this: the others come in just before it, or just
  /// after.
  const char* call;
  bool after;
  int (*others)();
};

void PrintTo(const Start& start, std::ostream* out) { *out << start.name; }

const Start kStarts[] = {
    // Its look found nothing; the file is there when it goes on.
    {"AfterTheReadersLook", "open O_PATH", true, startsWithItsOptions},
    // It found nothing, holds the lock and is about to make the file: another has made it first.
    {"BeforeTheReadersMake", "open", false, readsItsManagementHost},
};

class StartedTogether : public HostTest, public testing::WithParamInterface<Start> {};

TEST_P(StartedTogether, EveryAgentStartsOnAFreshHost) {
  constexpr int kOthers = 8;
  const Start& start = GetParam();
  writeFile("/etc/cim/vorkad/rm.conf", "LOG_MODE=0x2\n");
  ASSERT_FALSE(std::filesystem::exists(kConfig));
  Signal go;
  std::list<ChildProcess> others;
  for (int other = 0; other < kOthers; ++other) {
    others.emplace_back([&] { return go.await() ? start.others() : 125; });
  }
  bool cameIn = false;
  bool pastTheCall = false;
  RM_STATUS status = 99;
  {
    const BeforeFileCalls hook([&](std::string_view call, const std::string& path, size_t) {
      if (cameIn) return;
      const bool theCall = call == start.call && path == kConfig;
      if (pastTheCall || (theCall && !start.after)) {
        cameIn = true;
        for (int other = 0; other < kOthers; ++other) go.send();
        for (ChildProcess& agent : others) EXPECT_EQ(agent.wait(), 0);
        return;
      }
      pastTheCall = theCall;
    });
    status = LRM_InitLib();
  }
  EXPECT_TRUE(cameIn);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(hbarm::Options.LOG_MODE, kLogMode);
  EXPECT_THAT(readFile(kConfig), HasSubstr("RepositoryDir:/tmp/RMRepository\n"));
}

INSTANTIATE_TEST_SUITE_P(Starts, StartedTogether, testing::ValuesIn(kStarts), testing::PrintToStringParamName());

}  // namespace
}  // namespace test

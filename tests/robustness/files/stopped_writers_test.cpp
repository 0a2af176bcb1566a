// A writer of a host file that is stopped while it holds the file's lock, as under a debugger, holds up no reader.
#include <hbarm/attributes.h>
#include <hbarm/dump_files.h>
#include <hbarm/library.h>

#include <vector>

#include "support/host_files.h"
#include "support/host_test.h"
#include "support/lock_holder.h"

namespace test {
namespace {

const std::string kConfiguration = "/etc/cim/vorkad/vorkadRMConfig";
const std::string kPreferences = "/etc/cim/vorkad/vorkadRMPref";

class StoppedWriter : public HostTest, public testing::WithParamInterface<std::string> {
 protected:
  struct Answers {
    uint32_t retention = 0;
    RM_STATUS directoryStatus = 0;
    std::string directory;
  };

  /// What the readers answer; each call comes back at once.
  Answers read() {
    Answers answers;
    const HBA_NAME port = nameOf(*host.portAt(0));
    EXPECT_TRUE(returnsInTime([&] {
      EXPECT_EQ(LRM_InitLib(), 0u);
      EXPECT_EQ(LRM_GetDumpRetentionCount(port, &answers.retention), 0u);
      char directory[256] = {};
      answers.directoryStatus = LRM_GetDumpDirectoryA(port, directory, sizeof directory);
      answers.directory = directory;
      std::vector<uint8_t> list(4096);
      uint32_t size = list.size();
      EXPECT_EQ(LRM_GetHBAAttributes(port, reinterpret_cast<RM_ATTR_LIST*>(list.data()), &size), 0u);
      LRM_ExitLib();
    }));
    return answers;
  }
};
// A writer holds the file's lock, or, once a clean-up removed that, the claim of the work name.
INSTANTIATE_TEST_SUITE_P(Locks, StoppedWriter,
                         testing::Values(kConfiguration + ".lock", kPreferences + ".lock", kConfiguration + ".%.claim",
                                         kPreferences + ".%.claim"),
                         [](const auto& row) {
                           const std::string file =
                               row.param.starts_with(kConfiguration) ? "Configuration" : "Preferences";
                           return file + (row.param.ends_with(".claim") ? "Claim" : "");
                         });

TEST_P(StoppedWriter, HoldsUpNoReaderAndDelaysOnlyTheDefaults) {
  writeFile(kConfiguration, "RepositoryDir:/tmp/kept\nDumpDir:/vmfs/volumes/store\n");
  writeFile(kPreferences, "DumpFileRetentionCount:7\n");
  auto holder = holdStopped(GetParam());
  const Answers stated = read();
  EXPECT_EQ(stated.retention, 7u);
  EXPECT_EQ(stated.directory, "/vmfs/volumes/store");

  // Where a setting is missing, its default is the answer, and it is written once the lock is free.
  writeFile(kConfiguration, "");
  writeFile(kPreferences, "");
  const Answers defaults = read();
  EXPECT_EQ(defaults.retention, 10u);
  EXPECT_EQ(defaults.directoryStatus, 70u);
  const bool configurationHeld = GetParam().starts_with(kConfiguration);
  EXPECT_EQ(readFile(kConfiguration).empty(), configurationHeld);
  EXPECT_EQ(readFile(kPreferences).empty(), !configurationHeld);

  holder->kill();
  read();
  EXPECT_EQ(readFile(kConfiguration).substr(0, 31), "RepositoryDir:/tmp/RMRepository");
  EXPECT_EQ(readFile(kPreferences), "DumpFileRetentionCount:10\n");
}

}  // namespace
}  // namespace test

#include "runtime/files/lock_waits.h"

#include <sys/stat.h>

#include "support/host_files.h"
#include "support/host_test.h"

namespace test {
namespace {

/// Who made what stands at a name beside a file, and what the file lets them do.
struct Maker {
  const char* who;
  uid_t maker;
  uid_t owner;
  gid_t group;
  mode_t mode;
  bool writes;
};

void PrintTo(const Maker& maker, std::ostream* out) { *out << maker.who; }

// The visitor (1000) is a member of three groups beside its own, the one that matters last; 1001 has no passwd entry.
const Maker kMakers[] = {
    {"the file's owner", 1000, 1000, 0, 0600, true},
    {"one whom everybody's bit lets in", 1000, 0, 0, 0666, true},
    {"a member of the file's group through its own group", 1000, 0, 1000, 0664, true},
    {"a member of the file's group through a further group", 1000, 0, 50, 0664, true},
    {"one outside the group whose bit lets in", 1000, 0, 0, 0664, false},
    {"a member of a group whose bit does not let in", 1000, 0, 50, 0644, false},
    {"a user without a passwd entry", 1001, 0, 0, 0664, false},
    {"root, whose writer is one of ours", 0, 1000, 1000, 0666, false},
};

class AnotherWriter : public HostTest, public testing::WithParamInterface<Maker> {};

INSTANTIATE_TEST_SUITE_P(Each, AnotherWriter, testing::ValuesIn(kMakers));

TEST_P(AnotherWriter, IsAnotherUserWhomTheFileLetsWrite) {
  writeFile("/etc/group", "root:x:0:\nvisitor:x:1000:\nfirst:x:51:visitor\nsecond:x:52:visitor\nstaff:x:50:visitor\n");
  const Maker& row = GetParam();
  struct stat named {};
  named.st_uid = row.maker;
  struct stat file {};
  file.st_uid = row.owner;
  file.st_gid = row.group;
  file.st_mode = S_IFREG | row.mode;
  EXPECT_EQ(hbarm::ofAnotherWriter(named, file), row.writes);
}

}  // namespace
}  // namespace test

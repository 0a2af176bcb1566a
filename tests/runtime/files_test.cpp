#include "runtime/files.h"

#include <filesystem>

#include "support/host_files.h"
#include "support/host_test.h"

namespace test {
namespace {

using namespace hbarm;

TEST(Files, AReplacementKeepsThePermissionsAndAFailedOneTheOldText) {
  mountVolume("/scratch", 16384);
  writeFile("/scratch/settings", "old");
  std::filesystem::permissions("/scratch/settings", std::filesystem::perms(0600));
  EXPECT_TRUE(replaceFile("/scratch/settings", "new"));
  EXPECT_EQ(std::filesystem::status("/scratch/settings").permissions(), std::filesystem::perms(0600));

  fillVolume("/scratch");
  EXPECT_FALSE(replaceFile("/scratch/settings", "newer"));
  EXPECT_THAT(filesIn("/scratch"), ElementsAre("filler", "settings"));
  makeReadOnly("/scratch");
  EXPECT_FALSE(replaceFile("/scratch/settings", ""));
  EXPECT_EQ(readWholeFile("/scratch/settings"), "new");
}

TEST(Files, LongLinesComeInPieces) {
  EXPECT_THAT(linesOf("abc\n\nabcde\nz", 4), ElementsAre("abc\n", "\n", "abcd", "e\n", "z"));
}

}  // namespace
}  // namespace test

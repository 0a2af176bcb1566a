// A dump that the firmware has stored exists nowhere else, so it must be in its file before it leaves the adapter.
#include "dump/dump_test.h"
#include "mishaps.h"
#include "sim/firmware/sli_config.h"

namespace test {
namespace {

struct Collector {
  const char* name;
  RM_STATUS (*collect)();
};

void PrintTo(const Collector& collector, std::ostream* out) { *out << collector.name; }

const Collector kCollectors[] = {
    {"User", [] { return LRM_GenerateDump(0, nameOf(*sim::host().portAt(kBrevik))); }},
    {"Driver", [] { return Dump_DriverDumpEpt(kBrevik, nullptr, 0); }},
};

class CollectedDump : public DumpTest, public testing::WithParamInterface<Collector> {
 protected:
  void SetUp() override {
    DumpTest::SetUp();
    mountVolume(kDumps, 64 * kPage);
    CRM_SetDumpRetentionCount(100);
    stored.store({image.begin(), image.end()});
  }

  /// Reads past the library's buffers, and so sees what a kill at this moment would leave.
  bool isInAFile() const {
    return std::ranges::any_of(dumpFiles(".bin"), [this](const std::string& name) {
      return readFile(kDumps + "/" + name).ends_with(image + std::string("\x82\0\0\0", 4));
    });
  }

  const std::string image = std::string(3 * kPage, 'a');
  sim::StoredDumps& stored = port(kBrevik).part<sim::StoredDumps>();
};

INSTANTIATE_TEST_SUITE_P(By, CollectedDump, testing::ValuesIn(kCollectors), testing::PrintToStringParamName());

TEST_P(CollectedDump, IsInItsFileAtTheMomentOfDeletionHoweverLittleRoomThereIs) {
  constexpr uint8_t kDeleteObject = 0xAE;
  bool deleted = false;
  port(kBrevik).part<sim::SliConfig>().after(kDeleteObject, [&](const sim::SliRequest&) {
    deleted = true;
    EXPECT_TRUE(isInAFile());
  });

  for (size_t pages = 0; pages < 20 && !deleted; ++pages) {
    SCOPED_TRACE(std::to_string(pages) + " pages free");
    for (const std::string& name : dumpFiles()) std::filesystem::remove(kDumps + "/" + name);
    leaveRoom(kDumps, pages);
    const RM_STATUS status = GetParam().collect();
    EXPECT_TRUE(status != 0 || deleted);
  }
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(isInAFile());
}

TEST_P(CollectedDump, StaysOnTheAdapterWhenTheVolumeIsReadOnly) {
  makeReadOnly(kDumps);
  EXPECT_EQ(GetParam().collect(), 33u);
  EXPECT_EQ(stored.count(), 1u);
}

}  // namespace
}  // namespace test

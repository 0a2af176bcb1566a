// Whatever a file holds, every walk over it ends.

#include <random>

#include "base/file.h"
#include "firmware_test.h"

namespace test {
namespace {

using HostileFiles = FirmwareTest;

TEST_F(HostileFiles, ALengthOfZeroEndsEveryWalk) {
  const sim::Data skipped = withLength(prgImage({0x05112197}), 0);
  const Area dwc = dwcOf({prgImage({kNewFirmware}), skipped, prgImage({kNewBootBios})});
  EXPECT_EQ(verify("fw.all", allImage({ulmarAwc(), dwc})), 0u);
  EXPECT_EQ(download("fw.all", allImage({ulmarAwc(), dwc})), 0u);
  EXPECT_THAT(flash().programs, SizeIs(1));
  EXPECT_THAT(sentences, SizeIs(1));
  RM_WAKEUP_REGION record{};
  EXPECT_EQ(
      BuildWakeupParms2Mb_DWC(0, 1, 0, hlk::openStream(stored("fw.dwc", areaImage(dwc)), "rb").get(), 0, 0, &record),
      1u);
  EXPECT_EQ(verify("fw.dwc", areaImage(dwcOf({withLength(prgImage({0x02582197}), 0)}))), 194u);

  restartWith(sim::olderAdapter(0xF800));
  const sim::Data single = areaImage({.kind = kDwc, .base = 0x20000, .data = withLength(prgImage({0x02212197}), 0)});
  EXPECT_EQ(verify("fw.dwc", single), 0u);
  EXPECT_EQ(download("fw.dwc", single), 0u);
}

TEST_F(HostileFiles, NoStepWrapsBackToTheStart) {
  sim::Data areas = allImage({ulmarAwc()});
  sim::Memory(areas).setBe32(20, 0u - 132);
  EXPECT_EQ(verify("fw.all", areas), 194u);
  EXPECT_EQ(download("fw.all", areas), 1u);
  EXPECT_EQ(download("fw.bin", areas), 1u);

  restartWith(sim::olderAdapter(0xF800));
  const sim::Data programs = joined({prgImage({0x02212197}), withLength(prgImage({0x07212197}), 0u - 200)});
  EXPECT_EQ(verify("fw.dwc", areaImage({.kind = kDwc, .base = 0x20000, .data = programs})), 0u);
}

TEST_F(HostileFiles, NoDamagedAllFileReachesTheFlash) {
  const sim::Data sound = allImage({ulmarAwc(), ulmarDwc(), bwcOf(kNewBootBios, 0xF100)});
  std::mt19937 random(1);
  for (int round = 0; round < 300; ++round) {
    sim::Data image = sound;
    if (round % 3 == 0) {
      image.resize(random() % image.size());
    } else {
      image[random() % image.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    }
    ASSERT_NE(verify("fw.all", image), 0u) << round;
    ASSERT_NE(download("fw.all", image), 0u) << round;
    ASSERT_TRUE(flash().untouched()) << round;
  }
}

}  // namespace
}  // namespace test

#include <hbarm/kettor.h>

#include "runtime/settings/repository.h"
#include "support/sabrel_test.h"

namespace test {
namespace {

constexpr uint32_t kReset = 0x80000001;
constexpr uint32_t kSetMode = 0x80000002;

class KettorDownload : public SabrelTest {
 protected:
  RM_STATUS download(const sim::Data& file) {
    writeFile(std::string(hbarm::clientRepository) + "kettor.bin", file);
    asic().requests.clear();
    return LRM_KettorDownload(wwpn(0), "/home/admin/kettor.bin", 0);
  }
};

TEST_F(KettorDownload, DeliversTheFileAndStartsIt) {
  asic().golden = true;
  EXPECT_EQ(download(kettorImage()), 0u);
  EXPECT_EQ(asic().firmware, kettorImage());
  EXPECT_EQ(asic().firmwareType, 2u);
  EXPECT_FALSE(asic().golden);
  EXPECT_THAT(asic().codes(), ElementsAre(kSetMode, 2, kReset));

  EXPECT_EQ(download(sim::Data(64)), 195u);
  EXPECT_THAT(asic().requests, IsEmpty());
}

TEST_F(KettorDownload, AFailureIsRetriedOnceFromTheGoldenImage) {
  asic().refusals[2] = 1;
  EXPECT_EQ(download(kettorImage()), 0u);
  EXPECT_THAT(asic().codes(), ElementsAre(kSetMode, 2, kReset, kSetMode, 2, kReset));
  EXPECT_EQ(asic().firmware, kettorImage());

  asic().refusals[2] = 2;
  EXPECT_EQ(download(kettorImage()), 1u);
  EXPECT_THAT(asic().codes(), ElementsAre(kSetMode, 2, kReset, kSetMode, 2));
  EXPECT_TRUE(asic().golden);
}

TEST_F(KettorDownload, DebugSwitchesStartFromGoldenAndForgiveRefusedResets) {
  hbarm::Options.DBG_MODE = 0x800;
  EXPECT_EQ(download(kettorImage()), 0u);
  EXPECT_THAT(asic().codes(), ElementsAre(kReset, 2, kReset));

  hbarm::Options.DBG_MODE = 0x100;
  asic().refusals[kReset] = 1;
  setLogMode(0x400);
  EXPECT_THAT(consoleOf([&] { EXPECT_EQ(download(kettorImage()), 0u); }),
              testing::EndsWith("\nKMI Reset Error.. Ignoring Error\nKettorStatus=225, HlkStatus=0, RmStatus=0"));
}

}  // namespace
}  // namespace test

#include <hbarm/kettor.h>
#include <hbarm/kettor_commands.h>

#include <functional>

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

TEST_F(KettorDownload, TheDebugSwitchForgivesARefusedModeChangeOrResetAndNothingElse) {
  RM_KETTOR_CONFIG config{};
  // code, command, its status with the switch
  const std::tuple<uint32_t, std::function<RM_STATUS()>, RM_STATUS> commands[] = {
      {kSetMode, [] { return CRM_KettorCmd_SetMode(0, 1); }, 0},
      {kReset, [] { return CRM_KettorCmd_Reset(0, 0); }, 0},
      {8, [&] { return CRM_KettorCmd_GetConfig(0, &config); }, 1},
  };
  for (const uint32_t bits : {0u, 0x100u}) {
    hbarm::Options.DBG_MODE = bits;
    for (const auto& [code, command, forgiven] : commands) {
      asic().refusals[code] = 1;
      EXPECT_EQ(command(), bits == 0 ? 1u : forgiven) << code << " with " << bits;
    }
  }
}

}  // namespace
}  // namespace test

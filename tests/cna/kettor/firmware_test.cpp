#include <hbarm/kettor.h>
#include <hbarm/kettor_commands.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "runtime/settings/repository.h"
#include "support/other_user.h"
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

constexpr char kRepository[] = "/tmp/RMRepository";
constexpr char kRootsImage[] = "/etc/cim/vorkad/kettor.bin";

sim::Data theirImage() {
  return kettorImage([](sim::Memory image) { image.setLe32(20, 0x7E1E); });
}

/// What stands at the default repository's path, in a folder that every user may write, before root's first start.
struct PlantedRepository {
  const char* what;
  bool byOtherUser;
  void (*plant)();
  RM_STATUS answer;
};

void makeRepository(mode_t mode) {
  std::filesystem::create_directory(kRepository);
  EXPECT_EQ(chmod(kRepository, mode), 0);
}

using KettorRepository = WithOtherUser<KettorDownload>;

// A download flashes only what a folder of root's, which no one else may change, holds under the name itself.
TEST_F(KettorRepository, OnlyRootsOwnImageIsFlashed) {
  const PlantedRepository rows[] = {
      {"their folder and image", true,
       [] {
         makeRepository(0755);
         writeFile("/tmp/RMRepository/kettor.bin", theirImage());
       },
       200},
      {"their folder, with a link to root's image", true,
       [] {
         makeRepository(0755);
         std::filesystem::create_symlink(kRootsImage, "/tmp/RMRepository/kettor.bin");
       },
       200},
      {"root's folder, with a link to root's image", false,
       [] {
         makeRepository(0700);
         std::filesystem::create_symlink(kRootsImage, "/tmp/RMRepository/kettor.bin");
       },
       200},
      {"root's folder and image", false,
       [] {
         makeRepository(0700);
         writeFile("/tmp/RMRepository/kettor.bin", kettorImage());
       },
       0},
  };
  writeFile(kRootsImage, kettorImage());
  ASSERT_EQ(chmod(kRootsImage, 0600), 0);
  for (const PlantedRepository& row : rows) {
    SCOPED_TRACE(row.what);
    LRM_ExitLib();
    std::filesystem::remove_all(kRepository);
    runAs(row.byOtherUser, row.plant);
    ASSERT_EQ(restart(), 0u);
    asic().firmware.clear();
    asic().requests.clear();
    EXPECT_EQ(LRM_KettorDownload(wwpn(0), "/home/admin/kettor.bin", 0), row.answer);
    EXPECT_EQ(asic().firmware, row.answer == 0 ? kettorImage() : sim::Data());
    if (row.answer != 0) {
      EXPECT_THAT(asic().requests, IsEmpty());
    }
  }
}

}  // namespace
}  // namespace test

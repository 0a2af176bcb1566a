#include <hlk/discovery.h>

#include <filesystem>
#include <thread>

#include "firmware/flash_files.h"
#include "firmware_test.h"
#include "runtime/registry/adapter_locks.h"
#include "sim/firmware/flash/flash_objects.h"
#include "support/child_process.h"
#include "support/test_time.h"

namespace {
long bytesLostAfterMeasuring = 0;
}

/// Lets a file be shorter, when it is read, than it was measured to be.
extern "C" off_t ftello(FILE* stream) { return std::ftell(stream) + bytesLostAfterMeasuring; }

namespace test {
namespace {

class GroupDownload : public FirmwareTest {
 protected:
  void SetUp() override { restartWith(sim::brevikG5()); }

  sim::GroupLoader& loader() { return port(0).adapter.part<sim::GroupLoader>(); }
  sim::FlashObjects& objects() { return port(0).part<sim::FlashObjects>(); }

  const sim::Data image = grpImage(0xE200, "12.8.1.0");
};

TEST_F(GroupDownload, ArrivesWholeIsActivatedAndReported) {
  ASSERT_EQ(download("dir\\new.grp", image), 0u);
  EXPECT_EQ(objects()["/prg"], image);
  EXPECT_THAT(resets(), ElementsAre(3));
  EXPECT_EQ(port(0).adapter.firmwareVersion, "12.8.1.0");
  EXPECT_THAT(sentences,
              ElementsAre("6 Adapter 10:00:02:56:4B:00:01:00 has been updated from version 12.6.0.0 to version "
                          "12.8.1.0 using firmware file 'new.grp'. "));
}

TEST_F(GroupDownload, TheAdapterSaysWhatActivatesIt) {
  struct Case {
    uint8_t changeStatus;
    bool csf;
    uint64_t driverFeatures;
    RM_STATUS status;
    std::vector<uint32_t> resets;
  };
  for (const Case& c : {Case{0, false, 0, 0, {}}, Case{0, true, 0, 162, {}}, Case{1, false, 0, 247, {}},
                        Case{2, true, 0, 162, {3}}, Case{2, true, 0x20000, 247, {}}}) {
    sim::AdapterModel model = sim::fennix();
    model.driverFeatures = (model.driverFeatures & ~0x20000) | c.driverFeatures;
    restartWith(model);
    loader() = {.changeStatus = c.changeStatus, .csf = c.csf};
    EXPECT_EQ(download("new.GRP", grpImage(0xF400, "12.8.1.0")), c.status) << int{c.changeStatus} << c.csf;
    EXPECT_EQ(resets(), c.resets);
    EXPECT_THAT(sentences, ElementsAre(HasSubstr("updated from version 12.6.0.0 to version 12.8.1.0")));
  }
}

TEST_F(GroupDownload, AnFcoeFunctionCannotResetItsAdapter) {
  restartWith(sim::brevikFcoe());
  EXPECT_EQ(download("new.grp", image), 247u);
  EXPECT_EQ(objects()["/prg"], image);
  EXPECT_THAT(resets(), IsEmpty());
}

TEST_F(GroupDownload, ARefusedSignatureKeepsTheOldFirmware) {
  loader().refusal = sim::kBadSignature;
  EXPECT_EQ(download("new.grp", image), 203u);
  EXPECT_THAT(sentences,
              ElementsAre("3 Attempt to update active firmware 12.6.0.0 on adapter 10:00:02:56:4B:00:01:00 to new "
                          "version using firmware file '/scratch/new.grp' failed - error 203. Firmware digital "
                          "signature invalid. ."));
  loader().refusal = sim::kMissingSignature;
  EXPECT_EQ(download("new.grp", image), 209u);
  EXPECT_THAT(resets(), IsEmpty());
  EXPECT_FALSE(objects().has("/prg"));
}

TEST_F(GroupDownload, TheSystemLogSaysWhenSecureFirmwareIsDisabled) {
  using testing::EndsWith;
  restartWith(sim::brevikG6());
  const sim::Data own = grpImage(0xE300, "12.8.1.0");
  port(0).part<sim::PciSpace>().memory().setLe32(0x5C, 1);
  ASSERT_EQ(download("new.grp", own), 0u);
  EXPECT_THAT(sentences, ElementsAre(EndsWith("new.grp'. ")));

  port(0).part<sim::PciSpace>().memory().setLe32(0x5C, 0);
  ASSERT_EQ(download("new.grp", own), 0u);
  EXPECT_THAT(sentences, ElementsAre(EndsWith("new.grp'. Secure Firmware is disabled.")));
  EXPECT_EQ(download("empty.grp", {}), 197u);
  EXPECT_THAT(sentences, ElementsAre(EndsWith("Short FW Image. Secure Firmware is disabled.")));
  EXPECT_EQ(verify("empty.grp", {}), 197u);
  EXPECT_THAT(sentences, ElementsAre(EndsWith("Short FW Image . Secure Firmware is disabled..")));
}

TEST_F(GroupDownload, NothingIsSentOfAFileThatCannotBeReadWhole) {
  EXPECT_EQ(download("empty.grp", {}), 197u);
  EXPECT_THAT(sentences, ElementsAre(HasSubstr("failed - error 197")));
  EXPECT_EQ(download("odd.grp", grpImage(0xE200, "1", 1001)), 194u);
  EXPECT_EQ(logged(LRM_DownloadFirmwareW(wwpn(0), "/scratch/missing.grp", 0)), 200u);
  std::filesystem::create_directories("/scratch/folder.grp/inside");
  EXPECT_THAT(logged(LRM_DownloadFirmware(wwpn(0), "/scratch/folder.grp", 0)), testing::AnyOf(199u, 200u));
  EXPECT_EQ(logged(LRM_DownloadFirmware(wwpn(0), "x.g", 0)), 0xFFFA0000u);
  bytesLostAfterMeasuring = 4;
  EXPECT_EQ(download("shrinking.grp", image), 199u);
  EXPECT_THAT(port(0).part<sim::SliConfig>().received(0xAC), IsEmpty());
}

TEST_F(GroupDownload, AnotherProcessCanLockNeitherPortMeanwhile) {
  Signal writing, tried;
  ChildProcess server([&] {
    hbarm::closeHbaSemaphore();
    hbarm::createHbaSemaphore(hbarm::kClientMode);
    writing.await();
    std::atomic<int> taken = 0;
    for (const uint32_t board : {0, 1}) {
      std::thread([&taken, board] { taken += hbarm::PortLock(board) ? 1 : 0; }).detach();
    }
    Signal().await(200);
    const int meanwhile = taken;
    tried.send();
    return eventually([&] { return taken == 2; }) ? meanwhile : 9;
  });
  std::once_flag once;
  port(0).part<sim::SliConfig>().after(0xAC, [&](const sim::SliRequest&) {
    std::call_once(once, [&] {
      writing.send();
      tried.await();
    });
  });
  EXPECT_EQ(download("new.grp", image), 0u);
  EXPECT_EQ(server.wait(), 0);
}

TEST_F(GroupDownload, GivesUpAfterNinetySecondsWithoutTheLock) {
  hbarm::closeHbaSemaphore();
  hbarm::createHbaSemaphore(hbarm::kServerMode);
  const hbarm::LongTaskLock held(1);
  takePauses();
  EXPECT_EQ(download("new.grp", image), 64u);
  EXPECT_EQ(std::ranges::count(takePauses(), 1s), 90);
  EXPECT_THAT(sentences, ElementsAre(HasSubstr("failed - error 64")));
}

TEST_F(GroupDownload, TheLocalCallTakesOnlyPortsOfThisHost) {
  const std::string path = stored("new.grp", image);
  EXPECT_EQ(RM_LocalDownloadFirmware(wwpn(0), nullptr), 4u);
  EXPECT_EQ(RM_LocalDownloadFirmware(kNoSuchPort, path.c_str()), 190u);
  EXPECT_EQ(LRM_DownloadFirmware(kNoSuchPort, path.c_str(), 0), 5u);
  EXPECT_EQ(RM_LocalDownloadFirmwareW(wwpn(0), path.c_str()), 0u);
  EXPECT_EQ(objects()["/prg"], image);
}

TEST_F(GroupDownload, AVpdObjectLosesItsHeaderAndTrailer) {
  objects().objects["/vpd/x.vpd"] = joined({sim::Data(140, 1), sim::Data(856, 2), sim::Data(4, 3)});
  objects().objects["/vpd/short.vpd"] = sim::Data(140);
  sim::Data vpd(856);
  uint32_t length = 0;
  EXPECT_EQ(hbarm::FFS_ReadVPD(0, "/vpd/x.vpd", std::span(vpd).first(855), length), 7u);
  EXPECT_EQ(hbarm::FFS_ReadVPD(0, "/vpd/short.vpd", vpd, length), 7u);
  ASSERT_EQ(hbarm::FFS_ReadVPD(0, "/vpd/x.vpd", vpd, length), 0u);
  EXPECT_EQ(length, 856u);
  EXPECT_THAT(vpd, Each(2));
}

using AdapterReset = LibraryTest;

TEST_F(AdapterReset, ReachesBothGenerationsAndReportsAFailure) {
  EXPECT_EQ(LRM_ResetHBA(wwpn(kFennix), 0), 0u);
  EXPECT_THAT(port(kFennix).part<sim::Resets>().modes, ElementsAre(1));
  EXPECT_EQ(LRM_ResetHBA(wwpn(kUlmar), 0), 0u);
  EXPECT_EQ(port(kUlmar).state, sim::BoardState::Online);
  EXPECT_EQ(LRM_ResetHBA(kNoSuchPort, 0), 5u);

  driver.fail({});
  EXPECT_EQ(LRM_ResetHBA(wwpn(kFennix), 0), 1u);
  EXPECT_EQ(LRM_ResetHBA(wwpn(kUlmar), 0), 1u);
}

}  // namespace
}  // namespace test

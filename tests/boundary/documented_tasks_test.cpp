// Runs the snippets of docs/api.md against the shared library as it ships, on the default host.
#include <hbarm/boot_params.h>
#include <hbarm/diag_results.h>
#include <hbarm/diagnostics.h>
#include <hbarm/library.h>
#include <hbarm/wwn_management.h>

#include <filesystem>

#include "support/firmware_images.h"
#include "support/host_files.h"
#include "support/host_test.h"
#include "support/test_time.h"

extern "C" {
RM_STATUS updateFirmware(HBA_NAME wwpn, const char* path);
RM_STATUS testLoopback(HBA_NAME wwpn, rm_diag_results* results);
RM_STATUS awaitTest(HBA_NAME wwpn, uint32_t handle, rm_diag_results* results);
RM_STATUS collectDump(HBA_NAME wwpn, const char* volume);
RM_STATUS bootFrom(HBA_NAME wwpn, HBA_NAME target, uint32_t lun);
RM_STATUS changeNames(HBA_NAME wwpn, HBA_NAME portName, HBA_NAME nodeName);
int writeSimulatedImage(const char* path, uint32_t magic, uint16_t code, const char* version);
}

namespace test {
namespace {

class DocumentedTasks : public HostTest, public testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override { ASSERT_EQ(LRM_InitLib(), 0u); }
  void TearDown() override { LRM_ExitLib(); }

  const HBA_NAME wwpn = nameOf(port(GetParam()));
};

TEST_P(DocumentedTasks, Work) {
  const sim::Adapter& adapter = port(GetParam()).adapter;
  const bool sli4 = adapter.sliLevel == 4;
  const std::string path = sli4 ? "/scratch/new.grp" : "/scratch/new.prg";
  if (sli4) {
    const bool fennix = adapter.deviceId == 0xF400;
    const uint32_t magic = fennix ? 0xFEAA0005 : 0xFEAA0003;
    ASSERT_EQ(writeSimulatedImage(path.c_str(), magic, fennix ? 0xF7A4 : 0xF70C, "12.8.1.0"), 0);
  } else {
    writeFile(path, prgImage({0x02782197}));
  }
  EXPECT_EQ(updateFirmware(wwpn, path.c_str()), 0u);
  EXPECT_EQ(adapter.firmwareVersion, sli4 ? "12.8.1.0" : "2.12A7");

  rm_diag_results results{};
  EXPECT_EQ(testLoopback(wwpn, &results), 0u);
  EXPECT_EQ(results.DiagStatus, 0u);
  EXPECT_EQ(results.ComplCycles, 100u);

  std::filesystem::create_directory("/vmfs/volumes/dumps");
  EXPECT_EQ(collectDump(wwpn, "dumps"), 0u);
  EXPECT_THAT(filesIn("/vmfs/volumes/dumps"), Contains(testing::EndsWith(".txt")));

  RM_BOOT_PARAMS_X86 boot{};
  // A port without a boot record takes the defaults, which say so on the console.
  EXPECT_EQ(consoleOf([&] { EXPECT_EQ(bootFrom(wwpn, sim::toSnia(0x5002535400000011), 5), 0u); }),
            "\n Using current wwpn.");
  EXPECT_EQ(LRM_GetBootParamsX86(wwpn, &boot), 0u);
  EXPECT_EQ(boot.devices[0].lun, 5u);

  HBA_NAME portName{};
  HBA_NAME nodeName{};
  RM_WWN_STATUS detail = 0;
  EXPECT_EQ(changeNames(wwpn, sim::toSnia(0x5002564B000000A1), sim::toSnia(0x5002564B000000A0)), 0u);
  EXPECT_EQ(LRM_ReadWWN(wwpn, RM_WWN_PENDING, &portName, &nodeName, &detail), 0u);
  EXPECT_EQ(sim::fromSnia(portName), 0x5002564B000000A1u);
}

TEST_P(DocumentedTasks, ACancelledTestIsAwaitedUntilItHasStopped) {
  uint32_t handle = 0;
  ASSERT_EQ(LRM_DiagLoopBackTest(wwpn, /*internal=*/1, /*cycles=*/1'000'000, /*stopOnError=*/0, &handle), 0u);
  rm_diag_results results{};
  ASSERT_TRUE(eventually([&] {
    LRM_DiagGetResults(wwpn, handle, &results);
    return results.ComplCycles != 0;
  }));
  ASSERT_EQ(LRM_DiagCancelDiagnostic(wwpn, handle), 0u);
  EXPECT_EQ(awaitTest(wwpn, handle, &results), 0u);
  EXPECT_EQ(results.DiagState, RM_DIAG_STATE_CANCELED);
  EXPECT_LT(results.ComplCycles, 1'000'000u);
}

INSTANTIATE_TEST_SUITE_P(EachAdapter, DocumentedTasks, testing::Values(kUlmar, kBrevik, kFennix));

}  // namespace
}  // namespace test

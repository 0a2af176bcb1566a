#include "support/converged_test.h"

#include <hbarm/firmware.h>
#include <hbarm/firmware_verification.h>

#include "support/firmware_images.h"
#include "support/system_log.h"

namespace test {
namespace {

using ConvergedFirmware = ConvergedTest;

TEST_F(ConvergedFirmware, AUfiFileCanBeJudgedButNotWritten) {
  SystemLog systemLog;
  writeFile("/scratch/own.ufi", ufiImage({.build = "3 4.0", .asicRevision = 17}));
  writeFile("/scratch/other.ufi", ufiImage({"4 10.0"}));
  EXPECT_EQ(RM_VerifyFirmwareA(0, kNic, "/scratch/own.ufi"), 0u);
  EXPECT_EQ(RM_VerifyFirmwareA(0, kNic, "/scratch/other.ufi"), 194u);
  EXPECT_THAT(systemLog.take(), ElementsAre(HasSubstr("error 194")));

  EXPECT_EQ(LRM_DownloadFirmware(kNic, "/scratch/own.ufi", 0), 114u);
  EXPECT_THAT(systemLog.take(), ElementsAre(testing::AllOf(HasSubstr("error 114"), Not(HasSubstr("n/a")))));
}

}  // namespace
}  // namespace test

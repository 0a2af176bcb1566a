/*
 * Offers a UFI image to the NIC, iSCSI and FCoE functions in turn; each download must fail with
 * 114, the log must say so, and no flash upgrade may reach the provider.
 */
#include <hbarm/firmware.h>

#include "support/converged_test.h"
#include "support/firmware_images.h"

namespace test {
namespace {

using Download = ConvergedTest;

TEST_F(Download, AUfiFileFindsItsControllerButThisPlatformCannotFlashIt) {
  writeFile("/scratch/quessa.ufi", ufiImage({"3 4.0"}));
  setLogMode(0x8000);
  for (const HBA_NAME name : {kNic, kIscsi, fcoe()})
    EXPECT_EQ(LRM_DownloadFirmware(name, "/scratch/quessa.ufi", 0), 114u);
  EXPECT_THAT(logText(), HasSubstr("[DownloadCNAFirmware] DownloadCNAImage failed: 114"));
  EXPECT_THAT(provider.sentTo("UpgradeFlashROM"), IsEmpty());
}

}  // namespace
}  // namespace test

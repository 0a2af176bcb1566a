// The library as it ships: its provider refuses everything.
#include <hbarm/copper_phy.h>
#include <hbarm/mal/controller.h>
#include <hbarm/mal/enumerations.h>
#include <hbarm/mal/iscsi.h>
#include <hbarm/mal/nic.h>
#include <hbarm/mal/paths.h>
#include <hbarm/mal/port.h>

#include "mal/dump.h"
#include "runtime/options.h"
#include "support/host_files.h"
#include "support/host_test.h"

namespace test {
namespace {

TEST(InertProvider, PrimitivesFailAndLeaveTheirOutputs) {
  char text[600] = "preset";
  EXPECT_EQ(MAL_ZARI_Init(text, text), 114u);
  EXPECT_EQ(MAL_ZARI_Exit(), 114u);
  uint32_t number = 77;
  EXPECT_EQ(MAL_get_node_tag(0, "Melvant0", &number, 1), 114u);
  EXPECT_EQ(MAL_get_last_status(&number, text), 2u);
  EXPECT_EQ(number, 77u);
  EXPECT_STREQ(text, "preset");

  const MAL_ACTION_PARAMS params{};
  MAL_ACTION_RESULT result{};
  EXPECT_EQ(MAL_do_action(1, 2, &params, &result, 0), 114u);
  EXPECT_EQ(MAL_do_action(1, 2, &params, &result, 1), 2u);
  int32_t code = 0;
  EXPECT_EQ(MAL_do_action_with_status(1, 2, &params, &result, &code, text), 2u);
  EXPECT_EQ(code, -1);
  EXPECT_STREQ(text, "");

  char path[] = "/Melvant0/SerialNumber";
  uint32_t length = sizeof text;
  EXPECT_EQ(MAL_GetPropValFromPath(path, text, &length, &number), 27u);
  uint32_t list[1024];
  length = 1024;
  EXPECT_EQ(MAL_EnumerateMelvants(&length, list), 114u);
  EXPECT_EQ(length, 1024u);
}

TEST(InertProvider, TheForgivingReadersGiveFillValuesAndTheRestFail) {
  MAL_ADAPTER_PROPERTIES adapter{.PersonalityManagementWord = 5};
  EXPECT_EQ(MAL_GetQZProperties(1, &adapter), 0u);
  EXPECT_STREQ(adapter.SerialNumber, "Not Available");
  EXPECT_STREQ(adapter.NCSIVersion, "Not Available");
  EXPECT_EQ(adapter.PersonalityManagementWord, 5u);
  EXPECT_EQ(MAL_isControllerAlive(1), 1u);

  MAL_NIC_PHYS_PROPERTIES nic{};
  EXPECT_EQ(MAL_GetNicPhysicalProperties(1, &nic), 0u);
  EXPECT_STREQ(nic.LogicalLinkStatus, "n/a");
  EXPECT_STREQ(nic.PortSpeed, "Not Available");
  EXPECT_EQ(nic.SRIOVState, 2u);
  EXPECT_EQ(nic.NetworkBoot.VLANPriority, 0xFFFFFFFFu);
  EXPECT_THAT(nic.FactoryDefaultMACAddress, Each(0xFF));
  EXPECT_THAT(nic.NetworkBoot.VolatileMACAddress, Each(0xFF));

  MAL_PORT_PHYS_PROPERTIES port{};
  EXPECT_EQ(MAL_GetPortPhysicalProperties(1, &port), 114u);
  EXPECT_EQ(port.BeaconState, 2u);
  MAL_ISCSI_LOGICAL_PROPERTIES initiator{};
  EXPECT_EQ(MAL_GetiSCSILogicalProperties(1, &initiator), 114u);
  EXPECT_EQ(MAL_SetVNTagState(1, 1), 251u);
  EXPECT_EQ(MAL_UpgradeFlash(1, "image"), 114u);
  EXPECT_EQ(MAL_ResetFactoryDefaults(1), 114u);
  EXPECT_EQ(MAL_EnterLoopbackMode(1, 0, 0, 4), 114u);
  EXPECT_EQ(hbarm::GenerateCoreDump(1, "", "/tmp/core"), 114u);
}

TEST(InertProvider, TheCopperCallsKnowNoPortAndSaySoOnTheConsole) {
  const auto setNvp = [] { EXPECT_EQ(LRM_DiagSetNVP({}, 70), 2u); };
  EXPECT_EQ(consoleOf(setNvp), "");
  hbarm::Options.LOG_MODE = 0x400000;
  EXPECT_EQ(consoleOf(setNvp),
            "\nCRM_DiagSetNVP(): executing...\nGetTags_10GBaseT(): CVN_CNA_GetPortDiscoConfigTags() returned 2");
}

}  // namespace
}  // namespace test

#include <hbarm/mal/nic.h>

#include "tree_test.h"

namespace test {
namespace {

using Nic = TreeTest;

TEST_F(Nic, ItsRecordMatchesTheTree) {
  MAL_NIC_PHYS_PROPERTIES record{};
  ASSERT_EQ(MAL_GetNicPhysicalProperties(nic.tag, &record), 0u);
  EXPECT_THAT(unread(nic, {"VPD", "NICLogicalHBA"}), IsEmpty());
  EXPECT_THAT(record.MACAddress, ElementsAre(0x02, 0x56, 0x4B, 0xC0, 0, 0));
  EXPECT_EQ(record.PCI.DeviceID, 0x0710u);
  EXPECT_EQ(record.vNIC.OuterVLANID, 200u);
  EXPECT_STREQ(record.NetworkBoot.NetworkBootMethod, "PXE");
  EXPECT_THAT(record.PCIConfigSpace, ElementsAreArray(nic["PCI"].bytes));
  EXPECT_EQ(provider.sentTo("DumpNICPCIConfigRegion"), (Sent{{"0", "64"}, {"64", "64"}, {"128", "64"}, {"192", "64"}}));
}

TEST_F(Nic, WhatCannotBeReadHasAStandIn) {
  nic.remove("PermanentMACAddress");
  nic["vNIC"].remove("MaxBandwidth");
  nic["NetworkBootConfiguration"].remove("VLANPriority");
  MAL_NIC_PHYS_PROPERTIES record{};
  ASSERT_EQ(MAL_GetNicPhysicalProperties(nic.tag, &record), 0u);
  EXPECT_EQ(record.PermanentMACAddress[3], 0xC0);
  EXPECT_EQ(record.vNIC.vNICEnabled, 0u);
  EXPECT_EQ(record.NetworkBoot.VLANId, 0xFFFFFFFFu);

  nic["vNIC/vNICEnabled"].value = "no";
  EXPECT_EQ(MAL_GetGroup_vNIC(nic.tag, &record.vNIC), 0u);
  EXPECT_STREQ(record.vNIC.vNICName, "");
  char link[256] = "";
  makeBusy("LogicalLinkStatus", Operation::Read);
  EXPECT_EQ(MAL_GetLogicalLinkStatus(nic.tag, link), 64u);
  EXPECT_STREQ(link, "n/a");
}

TEST_F(Nic, SettingsReadBackAndThoseLeftAreNotWritten) {
  auto settings = allOnes<MAL_NIC_PHYS_SETTINGS>();
  EXPECT_EQ(MAL_SetNicPhysicalProperties(nic.tag, &settings), 0u);
  settings.VEPAState = 2;
  EXPECT_EQ(MAL_SetNicPhysicalProperties(nic.tag, &settings), 21u);
  EXPECT_EQ(MAL_SetVolatileMACAddress(nic.tag, 0xFFFFFFFFFFFF), 106u);
  EXPECT_THAT(provider.calls(), IsEmpty());

  settings = {0, 2500, {2, 0xAB, 0, 0, 0, 1}, 1, kLeave};
  EXPECT_EQ(MAL_SetNicPhysicalProperties(nic.tag, &settings), 0u);
  EXPECT_EQ(provider.sentTo("MACAddress"), (Sent{{"02-ab-00-00-00-01"}}));
  EXPECT_EQ(MAL_SetNonVolatileMACAddress(nic.tag, 0x060504030202), 0u);
  EXPECT_EQ(MAL_SetVolatileMACAddress(nic.tag, 0x070504030202), 0u);
  EXPECT_EQ(MAL_SetNetbootParams(nic.tag, nullptr, 1), 0u);
  EXPECT_EQ(MAL_SetVLANProps(nic.tag, 12, 3), 0u);

  MAL_NIC_PHYS_PROPERTIES record{};
  MAL_GetNicPhysicalProperties(nic.tag, &record);
  const MAL_NETWORK_BOOT_CONFIG& boot = record.NetworkBoot;
  EXPECT_THAT((std::array{record.MaxBitsPerSecond, record.SRIOVState, record.VEPAState, boot.NetworkBootState,
                          boot.VLANId, boot.VLANPriority}),
              ElementsAre(2500, 1, 0, 1, 12, 3));
  EXPECT_THAT(record.PermanentMACAddress, ElementsAre(2, 2, 3, 4, 5, 6));
  EXPECT_EQ(boot.VolatileMACAddress[5], 7);
  EXPECT_STREQ(boot.NetworkBootMethod, "PXE");
}

TEST_F(Nic, VirtualFunctionsAreListedAndThenReadByAddress) {
  std::array<uint32_t, 6> room{2};
  auto* const list = reinterpret_cast<MAL_SRIOV_VF_LIST*>(room.data());
  EXPECT_EQ(MAL_EnumNIC_SRIOV_VFs(nic.tag, list), 7u);
  EXPECT_EQ(list->Count, 3u);
  ASSERT_EQ(MAL_EnumNIC_SRIOV_VFs(nic.tag, list), 0u);
  EXPECT_THAT(list->MACAddress[2], ElementsAre(0x02, 0x56, 0x4B, 0xC0, 3, 0));

  MAL_SRIOV_VF_PROPS properties{.TxRateFlag = 1};
  EXPECT_EQ(MAL_GetNIC_SRIOV_VFProps(nic.tag, 0x0009C04B5602, &properties), 260u);
  ASSERT_EQ(MAL_GetNIC_SRIOV_VFProps(nic.tag, 0x0003C04B5602, &properties), 0u);
  EXPECT_THAT(properties, testing::FieldsAre(30, 0, testing::StrEq("Up"), 0, 1500, 0));
  for (const char* name : {"LinkStatus", "VLANID"}) nic["NICLogicalHBA2"].remove(name);
  EXPECT_EQ(MAL_GetNIC_SRIOV_VFProps(nic.tag, 0x0003C04B5602, &properties), 114u);
  EXPECT_THAT(properties, testing::FieldsAre(-1, 0, testing::StrEq("Unknown"), 0, 0, 0));

  provider.fail({.operation = Operation::Refresh, .status = 14, .times = 1});
  EXPECT_EQ(MAL_EnumNIC_SRIOV_VFs(nic.tag, list), 64u);
  EXPECT_EQ(list->Count, 3u);
  nic["NICLogicalHBA1/MACAddress"].value = "02-56";
  EXPECT_EQ(MAL_EnumNIC_SRIOV_VFs(nic.tag, list), 1u);
  EXPECT_EQ(list->Count, 0u);
}

}  // namespace
}  // namespace test

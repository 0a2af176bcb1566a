/*
 * Sends SLI configuration commands to one port of a simulated adapter and checks how statuses
 * become results and how replies are unpacked. State shared by the ports is reached through
 * adapter(), while firmware() belongs to the port under test and holds its request history and
 * faults. Hooks set with after() change a reply before the library reads it, which is how
 * impossible lengths are produced. Many output variables start at 9, a value the commands do not
 * return here, so an untouched output can be told from a written one.
 */
#include "adapter/sli/sli_config.h"

#include "adapter/sli/commands.h"
#include "adapter/sli/firmware_status.h"
#include "adapter/sli/link_commands.h"
#include "adapter/sli/profile.h"
#include "sim/firmware/flash/vpd.h"
#include "sim/firmware/identity.h"
#include "sim/firmware/link/link_diagnostics.h"
#include "sim/firmware/settings.h"
#include "support/library_test.h"

namespace test {
namespace {

using namespace hbarm;

class SliCommands : public LibraryTest {
 protected:
  // The second port of its adapter, so per-port lookups must pick something other than the first
  // entry.
  static constexpr uint32_t kBoard = kBrevik + 1;

  sim::Adapter& adapter() { return port(kBoard).adapter; }
  sim::SliConfig& firmware() { return port(kBoard).part<sim::SliConfig>(); }
};

TEST(SliResponse, TheFirstRowThatFitsDecides) {
  // Four inputs and the expected result. The second input changes how the rest is read: {2, 1, 1,
  // 0x67} gives 870, but with 5 or 0x4001 in second place the same 1 and 0x67 count as success.
  // With third input 2, 0x4001 gives 28 instead.
  const uint32_t cases[][5] = {
      {0, 9, 0, 0, 0},         {0, 0, 3, 0x67, 0},    {0, 0, 3, 0x66, 148},     {4, 0, 0, 0, 28},
      {2, 0x4001, 1, 0x67, 0}, {2, 1, 0x7E, 0, 60},   {2, 1, 4, 0, 7},          {2, 1, 1, 0xA7, 15},
      {2, 1, 2, 0x1E, 251},    {2, 1, 1, 0x1C, 204},  {2, 1, 1, 0x67, 870},     {2, 1, 3, 0, 248},
      {2, 7, 0x44, 0, 251},    {2, 1, 1, 0x4B, 251},  {2, 1, 0, 0, 28},         {2, 0xF9, 0, 0, 0},
      {2, 5, 1, 0x67, 0},      {2, 5, 1, 0, 28},      {2, 0xFA, 0, 0, 28},      {2, 0xFF, 0, 0x67, 28},
      {2, 0x100, 0, 0, 0},     {2, 0xFC, 1, 0x67, 0}, {2, 0x4001, 2, 0x67, 28},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(SC_ProcessSliConfigResponseStatus(row[0], row[1], row[2], row[3]), row[4]) << testing::PrintToString(row);
  }
}

TEST_F(SliCommands, AFailedDriverCallIsNoBootConfiguration) {
  // Stores 1 first, so the successful read at the end is distinct from the untouched 9.
  ASSERT_EQ(SC_PerformCommonSetBootConfig(kBoard, 1), 0u);
  uint8_t value = 9;
  for (const uint32_t status : {0x0BAD005Au, 0x0BAD0039u, 0x0BAD0004u}) {
    driver.fail({.callback = 118, .status = status, .times = 1});
    EXPECT_EQ(SC_PerformCommonGetBootConfig(kBoard, value), 28u);
    EXPECT_EQ(value, 9);
  }
  EXPECT_EQ(SC_PerformCommonGetBootConfig(kBoard, value), 0u);
  EXPECT_EQ(value, 1);
}

TEST_F(SliCommands, VersionsMatchTheAdapter) {
  // Longer than the 32-byte output, so 31 characters and the terminator are expected.
  adapter().part<sim::StagedFirmware>().version = std::string(40, 'v');
  char running[32];
  char flash[32];
  ASSERT_EQ(CLU_SLI_CFG_GetFwVersion(kBoard, running, flash), 0u);
  EXPECT_STREQ(running, "12.6.0.0");
  EXPECT_EQ(flash, std::string(31, 'v'));

  BootAttributes boot{};
  ASSERT_EQ(SC_PerformCommonGetCntlAddlAttributes(kBoard, boot), 0u);
  const sim::Memory record(&boot, 496);
  EXPECT_EQ(record.text(352, 32), "12.6.0.3");
  EXPECT_EQ(record.text(448, 32), "12.6.0.3f");
  EXPECT_EQ(record.text(480, 16), "IPL VKB322");

  // Without extended mailboxes these commands give 2. SLI_CFG_GetPortNumber returns the number
  // itself and so has to signal failure as 0xFFFFFFFF.
  port(kBoard).takesExtendedMailboxes = false;
  RM_RESET_NEEDED_STATUS needed{};
  EXPECT_EQ(CLU_SLI_CFG_GetFwVersion(kBoard, running, flash), 2u);
  EXPECT_EQ(SC_PerformCommonGetCntlAddlAttributes(kBoard, boot), 2u);
  EXPECT_EQ(GetResetNeededStatus_V1(kBoard, &needed), 2u);
  EXPECT_EQ(SLI_CFG_GetPortNumber(kBoard), 0xFFFFFFFFu);
}

TEST_F(SliCommands, ResetNeededDependsOnWhatTheFirmwareKnows) {
  auto& staged = adapter().part<sim::StagedFirmware>();
  staged = {.changeStatus = 2, .csf = true};
  RM_RESET_NEEDED_STATUS needed{};
  // A view of `needed`, not a copy, so each later check sees what the latest call wrote.
  const sim::Memory record(&needed, 4);
  ASSERT_EQ(GetResetNeededStatus_V1(kBoard, &needed), 0u);
  // The low byte is the change status 2. The higher bits come with V1; V0 below reports the 2
  // alone.
  EXPECT_EQ(record.le32(0), 0x80000102u);
  EXPECT_EQ(firmware().received(0x54).back()[16], 4);

  // Firmware that knows just version 0 refuses V1 with 1 and the record is zeroed; a value of -1
  // makes both versions give 14.
  staged.resetQueryVersion = 0;
  EXPECT_EQ(GetResetNeededStatus_V1(kBoard, &needed), 1u);
  EXPECT_EQ(record.le32(0), 0u);
  EXPECT_EQ(GetResetNeededStatus_V0(kBoard, &needed), 0u);
  EXPECT_EQ(record.le32(0), 2u);

  staged.resetQueryVersion = -1;
  EXPECT_EQ(GetResetNeededStatus_V0(kBoard, &needed), 14u);
  EXPECT_EQ(GetResetNeededStatus_V1(kBoard, &needed), 14u);
}

TEST_F(SliCommands, PresentationChangesForOnePortOfALongProfile) {
  auto& descriptors = adapter().part<sim::Profile>().descriptors;
  // Three unrelated descriptors in front force the search to go past the start of the profile.
  descriptors.insert(descriptors.begin(), 3, sim::Data(72, 1));
  descriptors[4] = sim::Profile::presentationDescriptor(0xFC01, 0x7D);
  // The request carries 0x3F in this byte, yet the stored 0xFF must survive the change.
  descriptors[4][3] = 0xFF;
  auto expected = descriptors;
  // 0x7D is binary 01 111101 and 0xBD is 10 111101: the top two bits change and the lower six
  // stay.
  expected[4][23] = 0xBD;

  ASSERT_EQ(SC_SetXROMPresentation(kBoard, 1), 0u);
  EXPECT_EQ(descriptors, expected);
  sim::Data sent = firmware().received(0xA5).at(0);
  EXPECT_THAT(sim::Memory(sent).bytes(24, 24), ElementsAre(0x40, 72, 0, 0x3F, 0, 0, 1, 0xFC, 0, 0, 0, 0, 0xFF, 0xFF,
                                                           0xFF, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0x85));

  uint8_t presented = 9;
  uint8_t fixed = 9;
  descriptors[3][23] = 0x80;
  EXPECT_EQ(SC_GetXROMPresentation(kBoard, presented, fixed), 0u);
  EXPECT_EQ(std::pair(presented, fixed), (std::pair<uint8_t, uint8_t>(1, 1)));
  EXPECT_EQ(SC_SetXROMPresentation(kBrevik, 0), 2u);
  descriptors[3][23] = 0xE0;
  EXPECT_EQ(SC_GetXROMPresentation(kBoard, presented, fixed), 109u);

  // Leaves just the three unrelated descriptors, so there is nothing to change and the result is
  // 1.
  descriptors.resize(3);
  EXPECT_EQ(SC_SetXROMPresentation(kBoard, 1), 1u);
  // 60 descriptors of 72 bytes come to 4320 bytes, which ends in 7.
  descriptors.resize(60, sim::Data(72));
  EXPECT_EQ(SC_GetXROMPresentation(kBoard, presented, fixed), 7u);
  EXPECT_EQ(SC_CommonSetProfileConfig_V0(kBoard, std::array<ProfileDescriptor, 3>{}), 2u);
}

TEST_F(SliCommands, VpdLengthsFromTheAdapterAreBounded) {
  sim::Data vpd(1024);
  uint32_t length = 0;
  ASSERT_EQ(SC_GetVPD_V0(kBoard, vpd, length), 0u);
  EXPECT_EQ(vpd[0], 0x82);
  // One byte below the required 1024 is already refused.
  EXPECT_EQ(SC_GetVPD_V0(kBoard, std::span(vpd).first(1023), length), 29u);
  // A claimed length of 5000 is cut to the 1024 bytes of the buffer, whereas the pair 100 and 2000
  // below is refused with 29.
  firmware().after(0x5B, [](const sim::SliRequest& reply) { reply.respond(5000); });
  EXPECT_EQ(SC_GetVPD_V1(kBoard, 1, vpd, length), 0u);
  EXPECT_EQ(length, 1024u);
  firmware().after(0x5B, [](const sim::SliRequest& reply) { reply.respond(100, 2000); });
  EXPECT_EQ(SC_GetVPD_V1(kBoard, 1, vpd, length), 29u);
}

TEST_F(SliCommands, FruEepromIsReadWholeOrSaysWhyNot) {
  sim::Data& eeprom = adapter().part<sim::FruEeprom>().bytes;
  // Marks the last byte, so the comparison fails if the read stops short of the end.
  eeprom.back() = 0x77;
  sim::Data vpd(1536);
  uint32_t length = 1536;
  ASSERT_EQ(SC_GetFRUVPD(kBoard, vpd.data(), &length), 0u);
  EXPECT_EQ(vpd, eeprom);
  length = 1000;
  EXPECT_EQ(SC_GetFRUVPD(kBoard, vpd.data(), &length), 191u);
  EXPECT_EQ(length, 1000u);

  // The capacity is still the insufficient 1000, but the refusal gives 2 and not 191, so a request
  // goes out before the capacity decides.
  firmware().refuse({.subsystem = 0x13, .opcode = 3, .times = 1});
  EXPECT_EQ(SC_GetFRUVPD(kBoard, vpd.data(), &length), 2u);
  // A piece of 0 bytes could not move the read forward, and one of 129 is too long; both end in 1.
  for (const uint32_t piece : {0u, 129u}) {
    firmware().after(
        3, [piece](const sim::SliRequest& reply) { reply.respond(piece); }, 0x13);
    EXPECT_EQ(SC_GetFRUVPD(kBoard, vpd.data(), &length), 1u);
  }
}

TEST_F(SliCommands, PortFactsAndFeatures) {
  adapter().part<sim::Chip>().portNames = "ABCD";
  adapter().part<sim::Chip>().oemIndicator = true;
  EXPECT_EQ(SLI_CFG_GetPortNumber(kBoard), 1u);
  EXPECT_EQ(SLI_CFG_GetOEMIndicator(kBoard), 1u);
  std::array<uint8_t, 4> names{};
  EXPECT_EQ(SLI_CFG_GetPortName(kBoard, names, false), 0u);
  EXPECT_THAT(names, ElementsAre('A', 'B', 'C', 'D'));
  firmware().refuse({.opcode = 0x4D, .status = {3, 0}});
  EXPECT_EQ(SLI_CFG_GetPortName(kBoard, names, false), 248u);
  // A refused query clears the names, so those of the successful call before it do not linger.
  EXPECT_THAT(names, Each(0));

  std::array<uint32_t, 7> phy{};
  ASSERT_EQ(SC_GetPhyConfig(kBoard, phy), 0u);
  EXPECT_THAT(phy, ElementsAre(1, 4, 0xE300, 0x40, 0, 0x70, 0));

  // The general call refuses 209 bytes with 4, while the NVMe boot device has its own call that
  // takes 284 and sends that length in the word at offset 8.
  EXPECT_EQ(SC_CommonSetFeature(kBoard, SliFeature::Fec, sim::Data(209)), 4u);
  EXPECT_EQ(SC_CommonSetFeatureNvmeBootDevice(kBoard, SliFeature::NvmeBootDevice, sim::Data(284)), 0u);
  sim::Data sent = firmware().received(0xBF).back();
  EXPECT_EQ(sim::Memory(sent).le32(8), 284u);
  EXPECT_EQ(SC_Perform_FCSetTrunkMode(kFennix, 1), 0u);
  // Repeating the mode that was just set is answered with 870.
  EXPECT_EQ(SC_Perform_FCSetTrunkMode(kFennix, 1), 870u);
}

TEST_F(SliCommands, ADPortTestReportsNoMorePhasesThanArrived) {
  auto& link = port(kBoard).part<sim::LinkDiagnostics>();
  ASSERT_EQ(SC_Perform_FcoeSetLinkDiagState(kBoard, 5), 0u);
  EXPECT_TRUE(link.inDiagnosticState);
  ASSERT_EQ(SC_Perform_FcoeSetDPortMode(kBoard, DPortMode::Test, false), 0u);
  EXPECT_TRUE(link.testStarted);

  // One busy poll makes the first query return 60. The call does not wait by itself, so the caller
  // has to ask again.
  link.busyPolls = 1;
  // The model holds 40 phases but 16 arrive: entry 15 is filled and entry 16 must stay zero.
  link.phases.assign(40, {2, 5, true, 11, 12});
  _RM_DIAG_RESULTS_DPORT results{};
  EXPECT_EQ(SC_Perform_FcoeGetDPortResults(kBoard, results), 60u);
  ASSERT_EQ(SC_Perform_FcoeGetDPortResults(kBoard, results), 0u);
  EXPECT_EQ(results.NumPhases, 16);
  EXPECT_EQ(results.LinkDistance, 30u);
  EXPECT_EQ(results.phases[15].RemDetErrs, 12u);
  EXPECT_EQ(results.phases[16].Phase, 0);

  uint32_t enabled = 9;
  uint32_t dynamic = 9;
  // Without support for the dynamic mode the query still succeeds and sets both outputs to 0.
  link.dynamicDPortSupported = false;
  EXPECT_EQ(SC_Perform_FcoeSetDPortMode(kBoard, DPortMode::Query, true, &enabled, &dynamic), 0u);
  EXPECT_EQ(enabled + dynamic, 0u);

  firmware().refuse({.opcode = 0x3A});
  EXPECT_NE(SC_Perform_FcoeSetLinkDiagState(kBoard, 4), 0u);
  EXPECT_EQ(firmware().received(0x22, 12).back()[18], 0x7F);
}

}  // namespace
}  // namespace test

/*
 * Identifies boards from their JEDEC id, PCI device and subsystem ids, and sorts raw configuration
 * space into a fixed record. The tests alter the simulated chip, slot or configuration bytes and
 * ask again. GetAdapterFamily sees such a change without a restart, while AdapterFamily is checked
 * after the library has started or restarted.
 */
#include "adapter/identification.h"

#include "adapter/pci_config.h"
#include "runtime/registry/board_map.h"
#include "sim/firmware/hardware.h"
#include "sim/firmware/identity.h"
#include "support/library_test.h"

namespace test {
namespace {

using namespace hbarm;
using Identification = LibraryTest;

TEST_F(Identification, OlderBoardsGoByJedecIdAndSli4BoardsByDevice) {
  EXPECT_EQ(ReadJedecID(kUlmar), 0x1004u);
  EXPECT_EQ(AdapterFamily(kUlmar), 0xF100u);
  EXPECT_EQ(AdapterFamily(kBrevik), 0xE300u);
  EXPECT_EQ(AdapterFamily(kFennix), 0xF400u);

  port(kUlmar).adapter.part<sim::Chip>().jedecId = 0x28;
  // One failure of command 0x11 is survived and the new JEDEC id still gives a family; a lasting
  // failure gives 0.
  port(kUlmar).part<sim::Mailboxes>().fail({.command = 0x11, .times = 1});
  EXPECT_EQ(GetAdapterFamily(kUlmar), 0xF900u);
  port(kUlmar).part<sim::Mailboxes>().fail({.command = 0x11});
  EXPECT_EQ(GetAdapterFamily(kUlmar), 0u);
  EXPECT_EQ(consoleOf([] { GetAdapterFamily(256); }), "GetAdapterFamily: board >= MAXHOSTADAPTERS. board=256\n");
}

TEST_F(Identification, VariantsOfAChipAreToldApart) {
  // Rows with the same device differ by subsystem, port count or flags. Subsystem 0x323C turns
  // 0xE100 into 0xE10C under vendor 0x5A21 but leaves it as it is under 0x5A22.
  const struct {
    uint16_t device;
    uint32_t family;
    uint16_t subsystemVendor = 0x5A10, subsystem = 0;
    uint32_t ports = 1, flags = 0x200;
  } cases[] = {
      {0xF100, 0xF10B, 0x5A10, 0xF124},
      {0xF100, 0xF10A, 0x5A21, 0x3252},
      {0xF100, 0x338F, 0x5A21, 0x338F},
      {0xE100, 0xE10C, 0x5A21, 0x323C},
      {0xE100, 0xE100, 0x5A22, 0x323C},
      {0xFE00, 0xFE00},
      {.device = 0xFE05, .family = 0xFED5, .ports = 2},
      {.device = 0xF902, .family = 0xF912, .flags = 0x20200},
      {.device = 0xF085, .family = 0xF185, .flags = 0x20200},
      {0xF3A1, 0xF300},
      {0xF700, 0xF700},
      {0xF980, 0xF980},
  };
  for (const auto& row : cases) {
    sim::AdapterModel model = sim::olderAdapter(row.device);
    model.subsystemVendorId = row.subsystemVendor;
    model.subsystemId = row.subsystem;
    model.portCount = row.ports;
    useOnly(model).discoveryFlags = row.flags;
    ASSERT_EQ(restart(), 0u);
    EXPECT_EQ(AdapterFamily(0), row.family);
    std::string_view name;
    // The high byte 0xAB does not disturb the lookup of the type.
    EXPECT_EQ(GetAdapterType(0xAB000000 | row.family, name), 0u);
  }
  // Relies on the last row, 0xF980, still being installed; this memory word turns it into 0xF98D.
  port(0).part<sim::AdapterMemory>().setWord(0x788, 0x7FFFC);
  EXPECT_EQ(GetAdapterFamily(0), 0xF98Du);
}

TEST_F(Identification, ASecondChannelInTheSlotMakesADualChannelGarrow) {
  sim::AdapterModel model = sim::olderAdapter(0xFA00);
  model.portCount = 2;
  restartWith(model);
  EXPECT_EQ(AdapterFamily(0), 0xFA00u);
  // Two ports alone left the family at 0xFA00; it takes the slot word of the second port to change
  // it.
  port(1).slotWord = 0x20;
  ASSERT_EQ(restart(), 0u);
  EXPECT_EQ(AdapterFamily(0), 0xFA0Du);
}

TEST_F(Identification, CapabilitiesLandAtTheirPlaces) {
  sim::Data raw = port(kUlmar).part<sim::PciSpace>().bytes;
  RM_PCIE_CONFIG record;
  ASSERT_EQ(CopyToPcieConfig(kUlmar, &record, raw.data(), 4096), 0u);
  const sim::Memory sorted(&record, 316);
  // Pairs of record offset and capability id. Offsets follow the record's layout, not the order of
  // the chain in the raw image.
  for (const auto& [at, id] : {std::pair{88, 1}, {96, 5}, {120, 0x11}, {132, 3}, {148, 0x10}, {256, 1}, {300, 4}}) {
    EXPECT_EQ(sorted.u8(at), id) << at;
  }
  uint32_t link = 0;
  ASSERT_EQ(ReadPCIELinkStatusCtl(kBrevik, link), 0u);
  EXPECT_EQ(link, 0x00830000u);

  // Both chains run in a circle, the first through the very end of a short image.
  raw[0x34] = raw[0xFD] = 0xFC;
  raw[0xFC] = 0x10;
  // The upper 12 bits are the next offset, 0x100, which leads back to the start of the extended
  // chain. The capability at 0xFC above names itself as its successor.
  sim::Memory(raw).setLe32(0x140, 0x10010004);
  EXPECT_EQ(CopyToPcieConfig(kUlmar, &record, raw.data(), 4096), 0u);
  EXPECT_EQ(record.deviceSpecific[0], 1);
  // Shortens the image itself, so just four bytes remain from the capability at 0xFC to its end.
  raw = sim::Data(raw.begin(), raw.begin() + 256);
  EXPECT_EQ(CopyToPcieConfig(kUlmar, &record, raw.data(), 256), 0u);

  raw[0x34] = 0;
  EXPECT_EQ(CopyToPcieConfig(kUlmar, &record, raw.data(), 256), 1u);
  EXPECT_EQ(CopyToPcieConfig(kUlmar, &record, raw.data(), 128), 0u);
  EXPECT_EQ(CopyToPcieConfig(kUlmar, &record, raw.data(), 66), 4u);
}

TEST_F(Identification, SecureFirmwareIsABitOfConfigurationSpace) {
  uint32_t state = 9;
  EXPECT_EQ(IsSecureFwEnabled(kUlmar, &state), 248u);
  EXPECT_EQ(state, 0xFFFFFFFFu);
  // 0xFE has the low byte's other bits set and 1 has bit 0 alone, which proves that bit 0 decides.
  for (const uint32_t dword : {0xFEu, 1u}) {
    port(kBrevik).part<sim::PciSpace>().memory().setLe32(0x5C, dword);
    EXPECT_EQ(IsSecureFwEnabled(kBrevik, &state), 0u);
    EXPECT_EQ(state, dword & 1);
  }
  // A failed read reports state 2, distinct from the 0 and 1 of a successful one.
  driver.fail({.callback = 116});
  EXPECT_EQ(IsSecureFwEnabled(kBrevik, &state), 12u);
  EXPECT_EQ(state, 2u);
}

}  // namespace
}  // namespace test

/*
 * Writes boot records for X86, EFI and Open Boot through the library and checks them twice: read
 * back through the matching call, and byte by byte in the simulated flash regions where they land.
 * The formats are not independent, since an X86 write can also fill the EFI region and an EFI
 * write shows up in the X86 record. Tests usually start from a record read off the port, change a
 * few numbered entries and write it back, so that the remaining entries stay acceptable to the
 * port. Failure tests block one step and check what was stored by then.
 */
#include <hbarm/boot_images.h>

#include <numeric>

#include "sim/firmware/flash/flash_objects.h"
#include "sim/firmware/flash/names.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/settings.h"
#include "support/library_test.h"

namespace test {
namespace {

// Marks an entry the port has no setting for, such as entry 2 on a Dravon; it is not a number to
// be range checked.
constexpr uint32_t kAbsent = 0xFFFFFFFF;
// All eight bytes differ, so a swapped word or byte shows up in the region dumps.
const HBA_NAME kTarget = sim::toSnia(0x5001020304050607);

// Changes only the value of the entries named; whatever else the port reported in them stays.
template <class Params>
void set(Params& params, std::initializer_list<std::pair<size_t, uint32_t>> values) {
  for (const auto& [entry, value] : values) params.entries[entry].value = value;
}

// Compares records as whole byte images, so fields a test does not name must match too.
template <class Record>
sim::Data rawOf(Record record) {
  return sim::Memory(&record, sizeof record).bytes(0, sizeof record);
}

class BootParams : public LibraryTest {
 protected:
  // The check is an EXPECT, so after a failed read the test goes on with whatever the call left in
  // the zeroed record.
  template <class Params>
  Params get(RM_STATUS (*read)(HBA_NAME, Params*), uint32_t board) {
    Params params{};
    EXPECT_EQ(read(wwpn(board), &params), 0u);
    return params;
  }

  RM_BOOT_PARAMS_X86 x86(uint32_t board) { return get(LRM_GetBootParamsX86, board); }
  RM_BOOT_PARAMS_EFI efi(uint32_t board) { return get(LRM_GetBootParamsEFI, board); }

  /// What the port reports, made fit to be written: a port without a record gives 0 for E10.
  RM_BOOT_PARAMS_EFI writableEfi(uint32_t board) {
    RM_BOOT_PARAMS_EFI params = efi(board);
    set(params, {{10, 256}});
    return params;
  }

  sim::Regions& regions(uint32_t board) { return port(board).part<sim::Regions>(); }
  sim::Memory region(uint32_t board, uint32_t number) { return regions(board)[number]; }
};

TEST_F(BootParams, AnX86RecordReadsBackAndLiesInFourRegions) {
  for (const sim::AdapterModel& model : {sim::ulmar(), sim::brevikG5()}) {
    SCOPED_TRACE(model.name);
    restartWith(model);
    RM_BOOT_PARAMS_X86 params = x86(0);
    EXPECT_EQ(params.present, 0u);
    set(params, {{0, 1}, {1, 1}, {2, 8}, {3, 3}, {6, 1}, {7, 2}, {8, 0xE8}, {9, 1}, {11, 3}, {13, 1}});
    // Slot 0 names its device by port name and goes to region 8; slot 3 uses an address alone and
    // goes to region 9.
    params.devices[0] = {kTarget, 0, 5};
    params.devices[3] = {{}, 0x0102EF, 7};
    ASSERT_EQ(LRM_SetBootParamsX86(wwpn(0), &params), 0u);
    // The record read at the start had present at 0; after the write it is the one field that
    // differs from what was sent.
    params.present = 1;
    EXPECT_EQ(rawOf(x86(0)), rawOf(params));

    EXPECT_EQ(region(0, 0).u8(16), 0xE8);
    EXPECT_EQ(sim::storedNames(port(0))->wwpn, port(0).wwpn);
    EXPECT_THAT(region(0, 8).bytes(0, 10), ElementsAre('B', 'I', 'O', 'S', 0x43, 0x57, 0, 0, 0xE8, 0xC5));
    // The name starts at byte 17 with each four-byte word reversed: 50 01 02 03 is stored as 03 02
    // 01 50. Three address bytes follow, then LUN 5 at byte 28.
    EXPECT_THAT(region(0, 8).bytes(16, 13), ElementsAre(4, 3, 2, 1, 0x50, 7, 6, 5, 4, 0, 0, 0, 5));
    EXPECT_EQ(region(0, 8).le32(37), 8u);
    EXPECT_EQ(region(0, 9).text(0, 4), "EXTB");
    // Devices take 12 bytes each from offset 4, beginning with slot 1. Slot 3 therefore starts at
    // 28, its address 0x0102EF lies low byte first at 36, and its LUN 7 at 39.
    EXPECT_THAT(region(0, 9).bytes(36, 4), ElementsAre(0xEF, 2, 1, 7));
    EXPECT_THAT(region(0, 10).bytes(0, 24),
                ElementsAre('E', 'F', 'I', 'B', 3, 2, 1, 0x50, 7, 6, 5, 4, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    EXPECT_THAT(region(0, 10).bytes(203, 2), ElementsAre(3, 2));
    // The same speed entry of 8 is coded by board generation here, though it reads back as 8 on
    // both.
    EXPECT_EQ(region(0, 10).u8(206), model.sliLevel == 3 ? 4 : 8);
    EXPECT_EQ(efi(0).entries[2].value, 8u);
    // The address given without a name does not carry over to the EFI record.
    EXPECT_EQ(efi(0).devices[3].did, 0u);
  }
}

TEST_F(BootParams, AnEfiWriteShowsItsTargetsToX86) {
  RM_BOOT_PARAMS_EFI params = efi(kFennix);
  EXPECT_EQ(params.entries[8].value, kAbsent);
  set(params, {{0, 1}, {2, 64}, {3, 3}, {6, 1}, {7, 4}, {9, 1}, {10, 4096}});
  params.devices[2] = {kTarget, 0x010200, 0, {0x12, 0x34}};
  ASSERT_EQ(LRM_SetBootParamsEFI(wwpn(kFennix), &params), 0u);
  params.present = 1;
  EXPECT_EQ(rawOf(efi(kFennix)), rawOf(params));
  // Entry 10, 4096 or 0x1000, lies low byte first at bytes 200 and 201. Entry 2 is stored as a
  // code in byte 206: 64 becomes 23.
  EXPECT_THAT(region(kFennix, 10).bytes(196, 11), ElementsAre(0xE0, 0, 0, 0, 0, 0x10, 0, 0, 2, 0xFF, 23));
  // X86 has a single LUN number, which comes from the first of the EFI LUN bytes, 0x12.
  EXPECT_EQ(rawOf(x86(kFennix).devices[2]), rawOf(RM_BOOT_DEVICE_X86{kTarget, 0x010200, 0x12}));
  EXPECT_EQ(x86(kFennix).entries[2].value, 64u);
}

TEST_F(BootParams, AFailedSecondCopyIsReportedWithTheFirstStored) {
  const RM_BOOT_PARAMS_EFI params = writableEfi(kBrevik);
  // Only a request of this callback with 8 in that word fails, so region 10 is still written
  // before the call gives 880.
  driver.fail({.callback = 168, .when = [](const sim::Request& request) { return request.word(16) == 8; }});
  EXPECT_EQ(LRM_SetBootParamsEFI(wwpn(kBrevik), &params), 880u);
  EXPECT_EQ(region(kBrevik, 10).text(0, 4), "EFIB");
  const RM_BOOT_PARAMS_X86 own = x86(kBrevik);
  EXPECT_EQ(LRM_SetBootParamsX86(wwpn(kBrevik), &own), 219u);
}

TEST_F(BootParams, AnEfiWriteThatCannotSwitchTheBootBiosFails) {
  RM_BOOT_PARAMS_EFI params = writableEfi(kBrevik);
  set(params, {{0, 1}});
  // The refusals are limited to three, so the first write fails and the second can succeed and
  // leave bootConfig matching entry 0.
  port(kBrevik).part<sim::SliConfig>().refuse({.opcode = 0x43, .times = 3});
  EXPECT_EQ(LRM_SetBootParamsEFI(wwpn(kBrevik), &params), 880u);
  EXPECT_EQ(LRM_SetBootParamsEFI(wwpn(kBrevik), &params), 0u);
  EXPECT_EQ(port(kBrevik).part<sim::PortSettings>().bootConfig, 1);
}

TEST_F(BootParams, TheAlpaSurvivesARebuildOfRegion0) {
  restartWith(sim::olderAdapter(0xE100));
  // With region 0 gone the write has to rebuild it, taking the names from the port and the loop
  // address from entry 8.
  regions(0).remove(0);
  RM_BOOT_PARAMS_X86 params = x86(0);
  set(params, {{8, 0x23}});
  EXPECT_EQ(consoleOf([&] { EXPECT_EQ(LRM_SetBootParamsX86(wwpn(0), &params), 0u); }), "\n Using current wwpn.");
  EXPECT_EQ(region(0, 0).u8(16), 0x23);
  EXPECT_EQ(sim::storedNames(port(0)), (sim::NamePair{port(0).wwpn, port(0).wwnn}));
  EXPECT_FALSE(regions(0).has(10));
}

TEST_F(BootParams, NvmeDevicesLiveInAFlashObject) {
  auto& flash = port(kFennix).part<sim::FlashObjects>();
  // Comes before the first read on purpose: at this point a null record gives 3, whereas the same
  // call below, with the object in place, succeeds.
  EXPECT_EQ(LRM_SetBootParamsEFI_V2(wwpn(kFennix), nullptr), 3u);
  RM_BOOT_PARAMS_EFI_V2 params = get(LRM_GetBootParamsEFI_V2, kFennix);
  ASSERT_THAT(flash["/xrom/nvme.cfg"], SizeIs(5120));

  set(params.efi, {{10, 1}});
  params.nvme.NVME_Enable = 1;
  params.nvme.devices[7] = {.NVME_WWPN = kTarget, .NameSpaceID = 3, .SubNQN = "nqn.2020-01.example:array"};
  ASSERT_EQ(LRM_SetBootParamsEFI_V2(wwpn(kFennix), &params), 0u);
  EXPECT_EQ(rawOf(get(LRM_GetBootParamsEFI_V2, kFennix).nvme), rawOf(params.nvme));
  const sim::Memory object = flash["/xrom/nvme.cfg"];
  EXPECT_EQ(object.text(0, 4), "NVME");
  // Device records are 558 bytes long after a 12-byte head, so slot 7 starts at 3918. Its name has
  // each word reversed, as in the regions.
  EXPECT_EQ(object.be64(12 + 7 * 558), 0x0302015007060504u);
  EXPECT_THAT(consoleOf([&] { LRM_GetBootParamsEFI_V2(wwpn(kFennix), nullptr); }),
              HasSubstr("EFI NVMe Boot Device: 7"));

  // Replaces the dot after "nqn" with a character the check refuses.
  params.nvme.devices[7].SubNQN[3] = '*';
  EXPECT_EQ(LRM_SetBootParamsEFI_V2(wwpn(kFennix), &params), 21u);
  ASSERT_EQ(LRM_SetBootParamsEFI_V2(wwpn(kFennix), nullptr), 0u);
  EXPECT_EQ(get(LRM_GetBootParamsEFI_V2, kFennix).nvme.NVME_Enable, 0u);
  // A board without NVMe boot still answers with success; the absent mark in NVME_Enable is what
  // tells the caller.
  EXPECT_EQ(get(LRM_GetBootParamsEFI_V2, kUlmar).nvme.NVME_Enable, kAbsent);

  port(kFennix).part<sim::Mailboxes>().fail({.command = 0x0B});
  EXPECT_EQ(LRM_GetBootParamsEFI(wwpn(kFennix), &params.efi), 2u);
  EXPECT_EQ(LRM_GetBootParamsEFI_V2(wwpn(kFennix), &params), 0u);
}

TEST_F(BootParams, AnInvalidRecordWritesNothing) {
  // Tries each value alone on a fresh copy of an acceptable record, so a refusal can only come
  // from that entry.
  const auto refuses = [this](auto params, auto write, std::initializer_list<std::pair<size_t, uint32_t>> values) {
    for (const auto& value : values) {
      auto bad = params;
      set(bad, {value});
      EXPECT_EQ(write(wwpn(kUlmar), &bad), 21u) << value.first;
    }
  };
  refuses(x86(kUlmar), LRM_SetBootParamsX86, {{0, 2}, {2, 16}, {2, 5}, {3, 4}, {7, 4}, {8, 3}, {11, 4}, {13, 2}});
  // Limits differ between formats: entry 7 may be 4 for EFI but not for X86. Entry 10 runs from 1
  // to 4096, so both neighbours are refused.
  refuses(writableEfi(kUlmar), LRM_SetBootParamsEFI, {{6, 2}, {7, 5}, {10, 0}, {10, 4097}, {12, 256}});
  refuses(get(LRM_GetBootParamsOB, kUlmar), LRM_SetBootParamsOB, {{6, 3}, {7, 4}, {8, 2}});
  // The first device has no name and an address ending in 03, which is not a valid loop address;
  // the second has a LUN that does not fit the one byte a region keeps for it.
  for (const RM_BOOT_DEVICE_X86 device : {RM_BOOT_DEVICE_X86{{}, 0x010203, 0}, {{}, 0, 256}}) {
    RM_BOOT_PARAMS_X86 params = x86(kUlmar);
    params.devices[7] = device;
    EXPECT_EQ(LRM_SetBootParamsX86(wwpn(kUlmar), &params), 21u);
  }
  // The check comes before any write, so a refused record leaves no region half updated.
  EXPECT_THAT(regions(kUlmar).writes, IsEmpty());

  RM_BOOT_PARAMS_X86 params = x86(kUlmar);
  set(params, {{2, 16}});
  // Speed 16 was refused for the Ulmar above but passes for a name that matches no port, where the
  // board's own limit cannot apply; 32 fails even so.
  EXPECT_EQ(BFS_ValidateBootParamsX86(kNoSuchPort, &params), 0u);
  set(params, {{2, 32}});
  EXPECT_EQ(BFS_ValidateBootParamsX86(kNoSuchPort, &params), 21u);
  set(params, {{3, 9}, {8, kAbsent}});
  // The record still carries the 32 in entry 2 and now 9 in entry 3, yet with entry 8 absent the
  // check passes.
  EXPECT_EQ(BFS_ValidateBootParamsX86(wwpn(kUlmar), &params), 0u);
}

TEST_F(BootParams, ANullRecordWritesTheDefaults) {
  consoleOf([&] {
    EXPECT_EQ(LRM_SetBootParamsX86(wwpn(kFennix), nullptr), 0u);
    EXPECT_EQ(LRM_SetBootParamsEFI(wwpn(kFennix), nullptr), 0u);
    EXPECT_EQ(LRM_SetBootParamsOB(wwpn(kBrevik), nullptr), 0u);
    // With this option the single Ulmar call writes regions 8 and 9 twice, once before region 0
    // and once after it.
    hbarm::Options.DBG_MODE = 0x1000;
    EXPECT_EQ(LRM_SetBootParamsX86(wwpn(kUlmar), nullptr), 0u);
  });
  EXPECT_THAT(regions(kFennix).writes, ElementsAre(0, 8, 9, 0, 10));
  // Byte 9 of the default record is 4 here but 0 on the Ulmar.
  EXPECT_THAT(region(kFennix, 8).bytes(0, 10), ElementsAre('B', 'I', 'O', 'S', 0, 0, 0, 0, 0, 4));
  EXPECT_EQ(region(kFennix, 10).u8(204), 2);
  EXPECT_EQ(efi(kFennix).entries[10].value, 256u);
  // The Open Boot signature is stored as a reversed word, so "OPEN" appears as "NEPO".
  EXPECT_THAT(region(kBrevik, 8).bytes(0, 12), ElementsAre('N', 'E', 'P', 'O', 0, 0, 0, 0, 0, 4, 0, 0));
  EXPECT_THAT(regions(kUlmar).writes, ElementsAre(8, 9, 0, 8, 9));
  EXPECT_EQ(region(kUlmar, 8).u8(9), 0);
  // The port's own names, the node name's first byte 0x20; on the older board each word reversed.
  EXPECT_THAT(region(kFennix, 0).bytes(0, 20),
              ElementsAre(0x10, 0, 2, 0x56, 0x4B, 0, 3, 0, 0x20, 0, 2, 0x56, 0x4B, 0, 3, 0, 0, 0, 0, 0));
  EXPECT_THAT(region(kUlmar, 0).bytes(0, 20),
              ElementsAre(0x56, 2, 0, 0x10, 0, 1, 0, 0x4B, 0x56, 2, 0, 0x20, 0, 1, 0, 0x4B, 0, 0, 0, 0));
}

TEST_F(BootParams, EfiDefaultsAreFilledWithTheIniFileByte) {
  for (const auto& [ini, fill] : {std::pair{"", 0}, {"FILLBYTE=0x5A\n", 0x5A}}) {
    writeFile("/etc/cim/vorkad/rm.conf", ini);
    // The fill byte takes effect through a restart after the file is written.
    ASSERT_EQ(restart(), 0u);
    consoleOf([&] { EXPECT_EQ(LRM_SetBootParamsEFI(wwpn(kFennix), nullptr), 0u); });
    EXPECT_EQ(region(kFennix, 10).text(0, 4), "EFIB");
    // Bytes 4 to 203 and 205 to 255 take the fill; byte 204 is left out because the defaults put
    // their own value there.
    EXPECT_THAT(region(kFennix, 10).bytes(4, 200), Each(fill));
    EXPECT_THAT(region(kFennix, 10).bytes(205, 51), Each(fill));
  }
}

TEST_F(BootParams, AnOpenBootRecordRoundTripsAndSwitchesTheBootBios) {
  RM_BOOT_PARAMS_OB params = get(LRM_GetBootParamsOB, kUlmar);
  set(params, {{1, 1}, {2, 4}, {3, 1}, {6, 0xEF}, {7, 3}, {8, 1}});
  params.present = 1;
  params.wwpn = kTarget;
  params.did = 0x0A0B01;
  params.deviceByte = 9;
  params.setting = 0x1234;
  std::iota(params.lun, params.lun + 8, 1);
  // Goes from off to on, so that the switch in region 4 is seen in both states and the dump after
  // the loop shows the enabled record.
  for (const uint32_t enable : {0u, 1u}) {
    set(params, {{0, enable}});
    ASSERT_EQ(LRM_SetBootParamsOB(wwpn(kUlmar), &params), 0u);
    EXPECT_EQ(rawOf(get(LRM_GetBootParamsOB, kUlmar)), rawOf(params));
    EXPECT_EQ(region(kUlmar, 4).le32(12) != 0, enable == 1);
  }
  // Undoing the word reversal makes the record readable: setting 0x1234 and address 0x0A0B01 lie
  // low byte first, while the name and the LUN keep their order.
  EXPECT_THAT(sim::withWordsReversed(regions(kUlmar)[8]),
              ElementsAre('O', 'P', 'E', 'N', 0x84, 1, 0, 0, 0xEF, 1, 8, 0x34, 0x12, 1, 0, 0, 3, 0x50, 1, 2, 3, 4, 5, 6,
                          7, 9, 1, 0x0B, 0x0A, 1, 2, 3, 4, 5, 6, 7, 8, 4, 0, 0));
}

TEST_F(BootParams, ADravonHasNoLinkSettingsAndAlwaysBoots) {
  restartWith(sim::dravonFcoe());
  RM_BOOT_PARAMS_X86 params{};
  ASSERT_EQ(CRM_GetBootParamsX86(0, &params), 0u);
  EXPECT_EQ(params.entries[0].value, 1u);
  EXPECT_EQ(params.entries[2].value, kAbsent);
  EXPECT_EQ(params.entries[8].value, 0u);
  EXPECT_NE(LRM_GetBootParamsX86(kNoSuchPort, &params), 0u);
}

TEST(BootTransfer, ReversesNumbersAndNothingElse) {
  sim::Data source(5656);
  // The count wraps every 256 bytes, but the bytes within any one number still differ, so a
  // reversal is visible.
  std::iota(source.begin(), source.end(), 0);
  const struct {
    uint32_t type;
    size_t size;
    // Offset and size of each number; the first byte of the result must be the last of the source,
    // so for {0, 4} byte 0 becomes 3.
    std::vector<std::pair<size_t, size_t>> reversed;
    std::vector<size_t> kept;
  } cases[] = {
      {1, 356, {{0, 4}, {64, 4}, {100, 4}, {236, 4}, {352, 4}}, {68, 96, 228}},
      {2,
       5656,
       {{212, 4}, {224, 4}, {232, 8}, {536, 4}, {568, 2}, {570, 4}, {1102, 4}, {5654, 2}},
       {228, 408, 548, 5012}},
      {3, 184, {{160, 4}, {164, 4}, {168, 8}, {176, 4}}, {148, 152, 180}},
  };
  for (const auto& row : cases) {
    sim::Data other(row.size);
    ASSERT_EQ(BFS_XfrBootParams_V2(other.data(), source.data(), row.type, 1), 0u);
    for (const auto& [at, size] : row.reversed) EXPECT_EQ(other[at], source[at + size - 1]) << at;
    for (const size_t at : row.kept) EXPECT_EQ(other[at], source[at]) << at;
    // Source and target are the same buffer here: the transfer is its own inverse and must work in
    // place.
    ASSERT_EQ(BFS_XfrBootParams_V2(other.data(), other.data(), row.type, 1), 0u);
    EXPECT_EQ(other, sim::Memory(source).bytes(0, row.size));
  }
  EXPECT_EQ(BFS_XfrBootParams(source.data(), source.data(), 4, 0), 4u);
  EXPECT_EQ(BFS_XfrBootParams(source.data(), source.data(), 1, 2), 4u);
}

}  // namespace
}  // namespace test

/*
 * These tests read adapter attribute lists through the library's entry points and compare tags,
 * values and statuses with what the simulated hardware was set up to answer. Each test first
 * changes a simulated part such as the flash, sensor or mailbox, then constructs an Attributes
 * object, which makes the call and keeps its status, size and decoded records. The tag comparisons
 * respect order, so moving a record breaks them as surely as dropping one. Several tests also
 * check that a failing call leaves the caller's buffer alone and gives back its handles and the
 * port's lock.
 */
#include "api/attributes/builders.h"
#include "runtime/registry/adapter_locks.h"
#include "sim/driver/boards.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/hardware.h"
#include "sim/firmware/identity.h"
#include "sim/firmware/sli_config.h"
#include "sim/hbaapi/vendor_library.h"
#include "support/attribute_lists.h"
#include "support/library_test.h"

namespace test {
namespace {

using Tags = std::vector<uint16_t>;

// The left operand is taken by value, so a chain such as kHead + kSli4Firmware + kTail grows a
// copy and the shared constants stay as they are.
Tags operator+(Tags front, const Tags& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

const Tags kHead{0x201, 0x206, 0x202, 0x207, 0x215, 0x20D, 0x203, 0x204, 0x205, 0x208,
                 0x209, 0x22C, 0x255, 0x20C, 0x217, 0x22D, 0x231, 0x20B, 0x20E, 0x225};
const Tags kSli4Firmware{0x233, 0x234, 0x235, 0x236, 0x213, 0x20A, 0x210, 0x24F,
                         0x216, 0x24B, 0x24C, 0x24D, 0x24E, 0x214, 0x23C};
const Tags kTail{0x219, 0x223, 0x229, 0x220, 0x20F, 0x226, 0x230, 0x22B, 0x252, 0x227, 0x228, 0x22A, 0x249};

class AdapterLists : public LibraryTest {
 protected:
  // Taking the port's lock here succeeds only if the call before it let go. The temporary PortLock
  // lives to the end of its statement, so this check keeps nothing held for the next one.
  void expectNothingHeld(uint32_t board) {
    EXPECT_EQ(sim::vendorLibrary().openHandles(), 0u);
    EXPECT_TRUE(hbarm::PortLock(board));
  }
};

TEST_F(AdapterLists, AnOlderAdapterTellsItsOverlaysAndBootBios) {
  Attributes list(LRM_GetHBAAttributes, wwpn(kUlmar + 1));
  ASSERT_EQ(list.status, 0u);
  // The extra parentheses are needed: commas inside the braces of Tags{...} would otherwise split
  // the macro's arguments. A sum whose only braced list has one element does without them.
  EXPECT_EQ(list.tags, (kHead + Tags{0x20A, 0x210, 0x211, 0x212, 0x224, 0x213, 0x214, 0x216, 0x221, 0x222} + kTail));
  // The size the call reports has to match the length found by walking the records, which catches
  // a wrong record length even when the tags look right.
  EXPECT_EQ(list.size, list.walked);
  EXPECT_EQ(list.text(0x201), "simhost");
  EXPECT_EQ(list.text(0x203), "VK26000001");
  EXPECT_EQ(list.text(0x204), "VKU802");
  EXPECT_EQ(list.text(0x210), "SLI-3 Overlay");
  EXPECT_EQ(list.text(0x224), "2.01a4");
  EXPECT_EQ(list.text(0x222), "1.20a0");
  EXPECT_EQ(list.wwn(0x213), 0x02564B0001010000u);
  EXPECT_EQ(list.u32(0x214), 1u);
  EXPECT_EQ(list.text(0x216), "5.12a2");
  EXPECT_EQ(list.u32(0x20F), 0xF100u);
}

TEST_F(AdapterLists, TheOldestFirmwareSpellsItsRevisionOut) {
  // The hook edits the mailbox reply after the simulated driver has filled it and before the
  // library reads it. Replies whose second byte is not 0x11 pass through unchanged, so only that
  // one command sees the older answer.
  driver.after(118, [](const sim::Request& reply) {
    const sim::Memory mailbox = reply.buffers[1];
    if (mailbox.u8(1) != 0x11) return;
    mailbox.setU8(7, 0);
    // The word comes back in hex and then spelled out byte by byte: 0x03 gives 3, 0x20 gives 20,
    // 0x41 is the ASCII letter A and 0x07 gives 7, hence "03204107 (3.20A7)".
    mailbox.setLe32(16, 0x03204107);
  });
  Attributes list(LRM_GetHBAAttributes, wwpn(kUlmar));
  EXPECT_EQ(list.text(0x210), "03204107 (3.20A7)");
  EXPECT_EQ(list.text(0x212), "");
}

TEST_F(AdapterLists, Sli4AdaptersTellWhatIsStagedInTheirFlash) {
  port(kBrevik).adapter.part<sim::StagedFirmware>() = {.version = "12.8.1.0", .changeStatus = 2};
  Attributes brevik(LRM_GetHBAAttributes, wwpn(kBrevik));
  EXPECT_EQ(brevik.tags, kHead + kSli4Firmware + Tags{0x257} + kTail);
  EXPECT_EQ(brevik.text(0x20A), "12.6.0.0");
  EXPECT_EQ(brevik.text(0x24F), "12.8.1.0");
  EXPECT_EQ(brevik.text(0x24D), "12.6.0.3e");
  EXPECT_EQ(brevik.wwn(0x213), 0x02564B0002000000u);
  // Three numbers share one word, a byte each: 80, 90 and 45 make 0x505A2D. The shifts bind
  // tighter than the bitwise or, so no parentheses are needed.
  EXPECT_EQ(brevik.u32(0x227), 80u << 16 | 90 << 8 | 45);
  EXPECT_EQ(brevik.u32(0x257), 1u);

  port(kFennix).part<sim::PciSpace>().memory().setLe32(0x5C, 0x8);
  Attributes fennix(LRM_GetHBAAttributes, wwpn(kFennix));
  EXPECT_EQ(fennix.tags, (kHead + kSli4Firmware + Tags{0x256, 0x257} + kTail));
  EXPECT_EQ(fennix.u32(0x22C), 7u);
  EXPECT_EQ(fennix.u32(0x256), 1u);
  // Tag 0x257 follows the staged firmware. A changeStatus of 2 gave 1 for Brevik, nothing staged
  // by this test gives 0xFFFFFFFF here, and setting csf below gives 2.
  EXPECT_EQ(fennix.u32(0x257), 0xFFFFFFFFu);

  port(kFennix).adapter.part<sim::StagedFirmware>().csf = true;
  // A refused command costs the list only the record that depends on it: 0x214 disappears while
  // 0x257 is still reported.
  port(kFennix).part<sim::SliConfig>().refuse({.opcode = 0x79});
  Attributes withoutBoot(LRM_GetHBAAttributes, wwpn(kFennix));
  EXPECT_EQ(withoutBoot.u32(0x257), 2u);
  EXPECT_FALSE(withoutBoot.has(0x214));
}

TEST_F(AdapterLists, WithoutVpdTheCatalogueNamesTheModel) {
  // Both sources of the model, region 14 in flash and the driver's own copy, must be gone before
  // the restart, so that the library starts up without either. The name is read afterwards from
  // the same port object.
  const auto withoutVpd = [this](uint16_t deviceId) {
    sim::Port& only = useOnly(sim::olderAdapter(deviceId));
    only.part<sim::Regions>().remove(14);
    only.part<sim::DriverVpd>().model = "";
    restart();
    return nameOf(only);
  };
  Attributes known(LRM_GetHBAAttributes, withoutVpd(0xF100));
  EXPECT_EQ(known.text(0x204), "VKU801");
  EXPECT_EQ(known.text(0x205), "Vorkad Ulmar Fibre Channel");
  EXPECT_FALSE(known.has(0x219));
  // A device id that the catalogue does not resolve either leaves no model to report, and the
  // discovery call ends with status 1.
  EXPECT_EQ(Attributes(LRM_GetDiscoveryAttributes, withoutVpd(0xFE00)).status, 1u);
}

TEST_F(AdapterLists, OneStaleAnswerIsSurvivedAndNothingStaysHeld) {
  setLogMode(0x1000);
  // Each row injects an answer a number of times and gives the status and the exit number expected
  // in the log. For the adapter's attributes, one 8 is retried and succeeds, two in a row are
  // returned as 8, and a single 10 is returned at once. For the port's attributes, two 8s still
  // give a complete list, while 10 fails.
  const struct {
    const char* entryPoint;
    uint32_t answer, times, status;
    char exit;
  } cases[] = {{"HBA_GetAdapterAttributes", 8, 1, 0, '5'},
               {"HBA_GetAdapterAttributes", 8, 2, 8, '2'},
               {"HBA_GetAdapterAttributes", 10, 1, 10, '1'},
               {"HBA_GetAdapterPortAttributes", 8, 2, 0, '5'},
               {"HBA_GetAdapterPortAttributes", 10, 1, 10, '3'}};
  for (const auto& row : cases) {
    // The log grows over the rows, so the search starts where this row began. Otherwise the
    // release logged by an earlier row could satisfy a later one.
    const size_t logged = logText().size();
    sim::vendorLibrary().fail(row.entryPoint, row.answer, row.times);
    EXPECT_EQ(Attributes(LRM_GetHBAAttributes, wwpn(kBrevik)).status, row.status) << row.entryPoint;
    EXPECT_THAT(logText().substr(logged), HasSubstr(std::string("releaseHbaSemaphore(") + row.exit + "): "));
    expectNothingHeld(kBrevik);
  }
  EXPECT_EQ(Attributes(LRM_GetHBAAttributes, kNoSuchPort).status, 72u);
}

TEST_F(AdapterLists, AShortBufferLeavesTheCallersWordsAlone) {
  // The first call measures the list. A buffer of exactly that size must work and one byte less
  // must fail, which pins the boundary from both sides.
  const uint32_t needed = Attributes(LRM_GetHBAAttributes, wwpn(kFennix)).size;
  EXPECT_EQ(Attributes(LRM_GetHBAAttributes, wwpn(kFennix), needed).status, 0u);
  for (const uint32_t capacity : {needed - 1, 4u}) {
    Attributes list(LRM_GetHBAAttributes, wwpn(kFennix), capacity);
    EXPECT_EQ(list.status, 191u);
    EXPECT_EQ(list.size, capacity);
    // 0xEEEEEEEE is the buffer's fill pattern, so the count was never written, not even with a
    // capacity of 4 that has room for it.
    EXPECT_EQ(list.count(), 0xEEEEEEEEu);
  }
  EXPECT_EQ(Attributes(LRM_GetPortAttributes, wwpn(kFennix), 40).status, 1u);
  expectNothingHeld(kFennix);
}

TEST_F(AdapterLists, AnOverheatedAdapterIsStillDiscovered) {
  port(kUlmar).adapter.part<sim::Sensor>().overheated = true;
  Attributes adapter(LRM_GetHBAAttributes, wwpn(kUlmar));
  EXPECT_EQ(adapter.status, 231u);
  EXPECT_EQ(adapter.count(), 0xEEEEEEEEu);
  // The public call withholds the list with status 231, so the builder is run directly to see the
  // record: its three value bytes read 0xFF each instead of real numbers.
  EXPECT_EQ(hbarm::ScratchList(hbarm::buildHbaAttributes, wwpn(kUlmar)).u32(0x227), 0xFFFFFFu);

  Attributes discovery(LRM_GetDiscoveryAttributes, wwpn(kUlmar));
  EXPECT_EQ(discovery.status, 231u);
  // Discovery returns the same status 231 but still delivers a complete list, so a caller must not
  // take a nonzero status to mean an empty buffer here.
  EXPECT_EQ(discovery.size, discovery.walked);
  EXPECT_THAT(discovery.tags, ElementsAre(0x201, 0x206, 0x202, 0x217, 0x30E, 0x231, 0x22D, 0x22C, 0x203, 0x204, 0x205,
                                          0x322, 0x306, 0x20F, 0x230, 0x22B, 0x22A, 0x219, 0x223, 0x229, 0x249));
}

TEST_F(AdapterLists, TheServerListDescribesTheHost) {
  // The list describes the host and not a port, so a port name that matches nothing does not make
  // it fail.
  Attributes list(LRM_GetServerAttributes, kNoSuchPort);
  EXPECT_THAT(list.tags, ElementsAre(0x101, 0x102, 0x103, 0x104, 0x106, 0x108, 0x109, 0x10A));
  EXPECT_EQ(list.text(0x103), "/tmp/RMRepository/");
  EXPECT_EQ(list.text(0x104), "12.8.132.0");
  EXPECT_THAT(list.bytes(0x109), ElementsAre(2));
  EXPECT_EQ(list.u32(0x10A), 6u);
}

TEST_F(AdapterLists, TheSecondGenerationHasNumbersOfItsOwn) {
  Attributes list(secondGeneration<buildHbaAttributes2>, wwpn(kUlmar));
  EXPECT_THAT(list.tags, ElementsAre(0x1001, 1, 2, 3, 4, 5, 0x1002, 6, 0x100C, 8, 9, 7, 0x1003, 0x1004, 0x1007, 0x1008,
                                     0x1009, 0x224, 0x100A, 0x1005, 0x100B, 0x100D, 0x100E, 0x1012, 0x1013, 0x1010,
                                     0x1014, 0x1006, 0x1011));
  EXPECT_EQ(list.size, list.walked);
  EXPECT_EQ(list.u32(0x1003), 0x5A10u);
  EXPECT_EQ(list.u32(0x1005), 0xF100u);
  // The same text appears under different tags in the two generations, 0x1014 here and 0x223 in
  // the first, and the two have to agree.
  EXPECT_EQ(list.text(0x1014), Attributes(LRM_GetHBAAttributes, wwpn(kUlmar)).text(0x223));
}

}  // namespace
}  // namespace test

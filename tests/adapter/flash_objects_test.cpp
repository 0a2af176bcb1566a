/*
 * Writes, lists, reads and deletes flash objects on a simulated adapter and compares both the
 * caller's results and the requests the firmware model received. write() and read() share one
 * 2500-byte pattern and one `moved` counter, so a count has to be checked before the next call
 * replaces it. Faults and altered replies are set on the firmware or driver model before the call
 * they should hit.
 */
#include "adapter/sli/flash_objects.h"

#include "sim/firmware/flash/flash_objects.h"
#include "support/library_test.h"

namespace test {
namespace {

using namespace hbarm;

class FlashObjects : public LibraryTest {
 protected:
  FlashObjects() {
    // 251 does not divide the 1024-byte piece size, so a piece copied to the wrong place shows:
    // byte 1024 holds 20, not 0.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i % 251);
  }

  sim::FlashObjects& flash() { return port(kBrevik).part<sim::FlashObjects>(); }
  sim::SliConfig& firmware() { return port(kBrevik).part<sim::SliConfig>(); }
  RM_STATUS write() { return SLI_CFG_WriteObject(kBrevik, "/test/blob", data, moved); }
  RM_STATUS read(MutableBytes buffer) { return SLI_CFG_ReadObject(kBrevik, "/test/blob", buffer, moved); }

  sim::Data data = sim::Data(2500);
  uint32_t moved = 0;
};

TEST_F(FlashObjects, AnObjectLivesFromItsWriteToItsDeletion) {
  ASSERT_EQ(write(), 0u);
  EXPECT_EQ(moved, 2500u);
  EXPECT_EQ(flash()["/test/blob"], data);
  std::vector<uint32_t> controls;
  // The 2500 bytes travel as 1024 + 1024 + 452, and the last request has bits 31 and 29 set on top
  // of its length.
  for (sim::Data& request : firmware().received(0xAC)) controls.push_back(sim::Memory(request).le32(16));
  EXPECT_THAT(controls, ElementsAre(1024, 1024, 0xA0000000 | 452));

  // An object one level down makes its parent "sub" appear as a directory, so "/test" lists two
  // entries.
  flash().objects["/test/sub/inner"] = {};
  std::array<SLI_CFG_OBJECT_ENTRY, 2> entries{};
  uint32_t count = 0;
  // With no room for entries the call gives 7 but still sets the count, which a caller can use to
  // size its array.
  EXPECT_EQ(SLI_CFG_ListObjects(kBrevik, {}, "/test", count), 7u);
  EXPECT_EQ(count, 2u);
  ASSERT_EQ(SLI_CFG_ListObjects(kBrevik, entries, "/test", count), 0u);
  EXPECT_STREQ(entries[0].name, "blob");
  EXPECT_EQ(entries[0].size, 2500u);
  EXPECT_EQ(entries[1].type(), ObjectType::Directory);

  sim::Data back(2500);
  ASSERT_EQ(read(back), 0u);
  EXPECT_EQ(back, data);
  // 2498 is not a multiple of 4 and gives 4; 2496 is, but falls short of the object and gives 7.
  EXPECT_EQ(read(std::span(back).first(2498)), 4u);
  EXPECT_EQ(read(std::span(back).first(2496)), 7u);
  EXPECT_EQ(moved, 2500u);

  ASSERT_EQ(SLI_CFG_DeleteObject(kBrevik, "/test/blob"), 0u);
  EXPECT_EQ(SLI_CFG_GetObjectSize(kBrevik, "/test/blob", count), 3u);
  EXPECT_EQ(SLI_CFG_DeleteObject(kBrevik, "/test/blob"), 3u);
  EXPECT_EQ(SLI_CFG_GetObjectListCount(kBrevik, "/nowhere", count), 3u);
}

TEST_F(FlashObjects, BadRequestsAreNotSent) {
  const std::string longest(103, 'n');
  uint32_t count = 0;
  EXPECT_EQ(SLI_CFG_WriteObject(kBrevik, "/a", sim::Data(1022), moved), 194u);
  EXPECT_EQ(SLI_CFG_WriteObject(kBrevik, longest + "n", data, moved), 4u);
  EXPECT_EQ(SLI_CFG_WriteObject(kUlmar, "/a", data, moved), 2u);
  // Checked before the accepted write below, which sends requests of its own.
  EXPECT_THAT(firmware().received(0xAC), IsEmpty());
  EXPECT_EQ(SLI_CFG_WriteObject(kBrevik, longest, data, moved), 0u);
  EXPECT_TRUE(flash().has(longest));
  EXPECT_EQ(SLI_CFG_GetObjectListCount(kBrevik, longest, count), 4u);
}

TEST_F(FlashObjects, EachChangeStatusNamesItsReset) {
  // Change status alone does not settle the result: status 2 gives three different ones depending
  // on csf and on the driver's PCI reset feature.
  const struct {
    uint8_t changeStatus;
    bool csf, pciReset;
    uint32_t result;
  } cases[] = {
      {1, false, true, 0xFFE80000},  {2, true, true, 0xFFE70000},  {2, true, false, 0xFFE60000},
      {2, false, true, 0xFFE90000},  {3, false, true, 0xFFE90000}, {4, true, true, 0xFFE90000},
      {5, false, false, 0xFFE70000}, {6, false, true, 1},
  };
  for (const auto& row : cases) {
    flash().changeStatus = row.changeStatus;
    flash().csf = row.csf;
    port(kBrevik).driverFeatures = row.pciReset ? 0x20000 : 0;
    EXPECT_EQ(write(), row.result) << int{row.changeStatus};
  }
}

TEST_F(FlashObjects, EachRefusalHasItsStatusAndKeepsWhatWasCounted) {
  const std::pair<uint8_t, uint32_t> cases[] = {{0xA0, 3},   {0xA2, 194}, {0x56, 203}, {0x57, 209}, {0x58, 115},
                                                {0xE1, 245}, {0xEB, 24},  {0xEC, 25},  {0x99, 1}};
  setLogMode(0x8000);
  for (const auto& [additional, result] : cases) {
    // The first request passes and the second is refused, hence 1024 bytes counted. The fault is
    // used up before the next row.
    firmware().refuse({.opcode = 0xAC, .status = {1, additional}, .after = 1, .times = 1});
    EXPECT_EQ(write(), result);
    EXPECT_EQ(moved, 1024u);
  }
  EXPECT_THAT(logText(),
              HasSubstr("[SLI_CFG_WriteObject] Firmware download disabled:pWriteSubRsp->additionalStatus: 0x58\n"));
  // With first status 2 in place of 1, the same 0x56 gives the general 1 and not 203.
  firmware().refuse({.opcode = 0xAC, .status = {2, 0x56}, .times = 1});
  EXPECT_EQ(write(), 1u);
  driver.fail({.callback = 156});
  EXPECT_EQ(write(), 1u);
  EXPECT_FALSE(flash().has("/test/blob"));
}

TEST_F(FlashObjects, LengthsFromTheAdapterAreNotTrusted) {
  flash().objects["/test/blob"] = data;
  sim::Data back(2500);
  std::array<SLI_CFG_OBJECT_ENTRY, 1> entries{};
  uint32_t count = 0;
  // Neither length is possible for a 1024-byte piece: 0 makes no progress and 1025 exceeds it.
  for (const uint32_t claimed : {0u, 1025u}) {
    firmware().clearFaults();
    for (const uint8_t opcode : {0xAB, 0xAC, 0xAD}) {
      firmware().after(opcode, [claimed](const sim::SliRequest& reply) {
        if (reply.hostBuffer.size() != 0) reply.payload.setLe32(16, claimed);
      });
    }
    EXPECT_EQ(read(back), claimed == 0 ? 1u : 7u);
    EXPECT_EQ(write(), 1u);
    EXPECT_EQ(SLI_CFG_ListObjects(kBrevik, entries, "/test", count), 1u);
  }
  // A reply with a refused length must leave the caller's buffer untouched.
  EXPECT_THAT(back, Each(0));

  firmware().clearFaults();
  // The top bit of this word ends the read, so it succeeds after one piece of 1024 bytes.
  firmware().after(0xAB, [](const sim::SliRequest& reply) { reply.payload.setLe32(20, 0x80000000); });
  EXPECT_EQ(read(back), 0u);
  EXPECT_EQ(moved, 1024u);
}

}  // namespace
}  // namespace test

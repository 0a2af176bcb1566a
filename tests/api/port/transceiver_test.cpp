/*
 * Checks how the two pages of a pluggable module are read and decoded into one record of 948
 * bytes. read() fills the record with 0xEE before each call, so bytes the library did not write
 * stay recognisable. The tests then damage or remove simulated pages, shrink the buffer, or put
 * the modules behind a trunk, and compare the flags at offset 584, the decoded summary and the raw
 * pages.
 */
#include "api/transceiver/sff_data.h"
#include "runtime/registry/adapter_locks.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/link/modules.h"
#include "sim/firmware/link/trunks.h"
#include "support/library_test.h"

namespace test {
namespace {

class Transceiver : public LibraryTest {
 protected:
  RM_STATUS read(uint32_t board, uint32_t room = 948) {
    record().setBytes(0, sim::Data(sizeof data, 0xEE));
    size = room;
    return LRM_GetSffData(wwpn(board), &data, &size);
  }

  // Keyed by the page's address: 160 is A0h and 162 is A2h. The pages belong to the port's own
  // function on the adapter.
  std::map<uint32_t, sim::Data>& pagesOf(uint32_t board) {
    return port(board).adapter.part<sim::Transceivers>().pages[port(board).function];
  }

  sim::Memory record() { return {&data, sizeof data}; }
  auto flags() { return record().bytes(584, 4); }

  RM_SFF_DATA data{};
  RM_LMSD_SUMMARY& summary = data.summary;
  uint32_t size = 0;
};

TEST_F(Transceiver, AnSfpDecodesAlikeOnEveryGeneration) {
  for (const uint32_t board : {kUlmar, kBrevik + 1, kFennix}) {
    SCOPED_TRACE(board);
    // The raw temperature counts 1/256 of a degree, so -128 must decode to -0.5; a reader that
    // lost the sign would give 255.5.
    sim::plugSfp(port(board).adapter, port(board).function, {.speeds = 0x02, .temperature = -128});
    ASSERT_EQ(read(board), 0u);
    EXPECT_EQ(std::tie(size, data.version), std::tuple(948u, 2u));
    EXPECT_THAT(record().bytes(584, 8), ElementsAre(1, 1, 1, 0, 3, 4, 7, 0x2A));
    EXPECT_EQ(summary.Wavelength, 850);
    EXPECT_FLOAT_EQ(summary.Temperature, -0.5F);
    EXPECT_FLOAT_EQ(summary.Vcc, 3.3F);
    EXPECT_FLOAT_EQ(summary.TxBiasCurrent, 7);
    EXPECT_FLOAT_EQ(summary.TxPower, 0.5F);
    EXPECT_FLOAT_EQ(summary.RxPower, 0.4F);
    EXPECT_THAT(summary.VendorOui, ElementsAre(0x02, 0x53, 0x4F));
    EXPECT_STREQ(summary.VendorName, "SIMULATED OPTICS");
    // Text fields keep their padding: the part number fills all 16 characters with spaces.
    EXPECT_STREQ(summary.VendorPN, "SO-SW-850       ");
    EXPECT_STREQ(summary.VendorRev, "A1  ");
    EXPECT_STREQ(summary.VendorSN, "SO0001          ");
    EXPECT_STREQ(summary.DateCode, "260314  ");
    EXPECT_EQ(record().text(8 + 20, 16), "SIMULATED OPTICS");
    // Page A2 starts at 296 in the record. Its bytes 98 and 99 hold the supply voltage in units of
    // 100 microvolts, low byte first here, so 33000 is 3.3 V.
    EXPECT_EQ(record().le16(296 + 98), 33000);
  }
}

TEST_F(Transceiver, OnePageIsEnoughAndNoneLeavesTheRecordAlone) {
  pagesOf(kBrevik).erase(162);
  ASSERT_EQ(read(kBrevik), 0u);
  // The second flag drops to 0 with the missing page, while the call still succeeds.
  EXPECT_THAT(flags(), ElementsAre(1, 0, 1, 0));
  EXPECT_THAT(data.pageA2, Each(0xEE));

  pagesOf(kBrevik).clear();
  EXPECT_EQ(read(kBrevik), 1u);
  EXPECT_EQ(size, 0u);
  // With no page at all, nothing past the four version bytes is written.
  EXPECT_THAT(record().bytes(4, 944), Each(0xEE));
}

TEST_F(Transceiver, TwoDamagedTextsSendTheReaderToTheCopyInTheOtherPage) {
  sim::Memory(pagesOf(kFennix)[162])
      .setText(128, 64, "COPY OF THE NAMEouiPART            REV SERIAL          260101xx");
  // Byte 20 opens the vendor name and byte 70 lies in the serial number. One unprintable text is
  // tolerated; the second one below makes page A0 invalid, and the vendor texts then come from
  // byte 128 onward of page A2.
  pagesOf(kFennix)[160][20] = 1;
  ASSERT_EQ(read(kFennix), 0u);
  EXPECT_EQ(summary.pageA0Valid, 1);

  pagesOf(kFennix)[160][70] = 0x80;
  ASSERT_EQ(read(kFennix), 0u);
  EXPECT_EQ(std::tie(summary.pageA0Valid, summary.vendorValid), std::tuple(0, 1));
  EXPECT_THAT(data.pageA0, Each(0xEE));
  EXPECT_STREQ(summary.VendorName, "COPY OF THE NAME");
  EXPECT_STREQ(summary.VendorRev, "REV ");
  EXPECT_STREQ(summary.DateCode, "260101");
}

TEST_F(Transceiver, ASmallBufferGetsTheVersionOnlyIfThatFits) {
  // Three bytes cannot hold the version, so it stays 0xEE throughout. At 947 bytes the version is
  // written although the call is still refused.
  EXPECT_EQ(read(kUlmar, 3), 29u);
  EXPECT_EQ(data.version, 0xEEEEEEEE);
  EXPECT_EQ(read(kUlmar, 947), 29u);
  EXPECT_EQ(data.version, 2u);
  size = 948;
  EXPECT_EQ(LRM_GetSffData(kNoSuchPort, &data, &size), 3u);
}

TEST_F(Transceiver, ATrunkIsReadLinkByLink) {
  host.removeAdapters();
  sim::plugSfp(sim::addTrunkedFennix(host, 4, 1), 3, {.serialNumber = "LINK3", .speeds = 0x02});
  restart();
  // A trunked port answers 118 even with no room at all, so the trunk is noticed before the buffer
  // size.
  EXPECT_EQ(read(1, 0), 118u);
  {
    const hbarm::PortLock lock(1);
    EXPECT_EQ(hbarm::getSffDataUnderLock(wwpn(1), &data, &size), 118u);
  }

  // read() above left the size at 0, and it must be the full record before the loop.
  size = 948;
  for (uint32_t link = 0; link < 4; ++link) {
    ASSERT_EQ(CRM_GetTrunkedSffData(wwpn(1), link, &data, &size), 0u);
    EXPECT_THAT(summary.VendorSN, testing::StartsWith("LINK" + std::to_string(link)));
  }
  EXPECT_EQ(summary.fcSpeed, 0x02);
  EXPECT_EQ(CRM_GetTrunkedSffData(wwpn(1), 4, &data, &size), 1u);
  EXPECT_EQ(size, 948u);
}

TEST_F(Transceiver, AQsfpDecodesOnAMelvantBoard) {
  sim::plugQsfp(restartWith(sim::dravonFcoe()).adapter, 0, {.nanometres = 1310});
  // The marker must still be there afterwards: this module's decoding leaves the transmit power
  // untouched.
  summary.TxPower = -1;
  ASSERT_EQ(BFS_ReadLmsdV2(0, data.pageA0, data.pageA2, &summary, 0), 0u);
  EXPECT_THAT(record().bytes(584, 8), ElementsAre(1, 1, 1, 1, 13, 0x10, 0x0C, 0));
  EXPECT_EQ(summary.Wavelength, 1310);
  EXPECT_FLOAT_EQ(summary.Temperature, 35.5F);
  EXPECT_FLOAT_EQ(summary.Vcc, 3.3F);
  EXPECT_FLOAT_EQ(summary.TxBiasCurrent, 7);
  EXPECT_FLOAT_EQ(summary.TxPower, -1);
  EXPECT_FLOAT_EQ(summary.RxPower, 0.4F);
  EXPECT_STREQ(summary.VendorRev, "A1");
  EXPECT_STREQ(summary.DateCode, "260314  ");

  // Its own module is read through the property tree, which does not know the port.
  EXPECT_EQ(BFS_ReadLmsd(0, data.pageA0, data.pageA2, &summary), 1u);
}

}  // namespace
}  // namespace test

/*
 * Checks starting, stopping and saving the firmware log against a simulated ring. produce()
 * appends to the ring and keeps the same bytes in produced, so a saved file can be compared with
 * the tail of that copy. The status codes tell refusals apart, and the ring's running flag shows
 * whether a save changed the capture.
 */
#include <hbarm/firmware_log.h>

#include "sim/driver/parameters.h"
#include "sim/firmware/flash/vpd.h"
#include "sim/services/firmware_log.h"
#include "support/library_test.h"
#include "support/test_time.h"

namespace test {
namespace {

constexpr size_t kRing = 256 * 1024;

class FirmwareLog : public LibraryTest {
 protected:
  void SetUp() override {
    writeFile("/etc/cim/vorkad/vorkadRMConfig", "DumpDir:" + folder + "\n");
    LibraryTest::SetUp();
  }

  sim::FirmwareLog& ring() { return port(kFennix).part<sim::FirmwareLog>(); }

  /// Lets the firmware log so many more bytes, in a pattern that does not repeat with the ring.
  void produce(size_t size) {
    // The pattern's period must not divide the ring size. 262144 % 251 is 100, so a byte and its
    // replacement one lap later differ, and a file cut at the wrong place cannot match.
    sim::Data bytes(size);
    for (uint8_t& byte : bytes)
      produced.push_back(static_cast<char>(byte = static_cast<uint8_t>(produced.size() % 251)));
    ring().append(bytes);
  }

  std::string saved() { return readFile(folder + "/" + filesIn(folder).at(0)); }

  /// Longer than the 70 characters that other platforms allow.
  const std::string folder = "/tmp/" + std::string(100, 'd');
  std::string produced;
};

TEST_F(FirmwareLog, TheFileHoldsTheRingOldestFirstAndTheCaptureGoesOn) {
  freezeClock(1'800'000'000);
  ASSERT_EQ(LRM_SetFWLog(wwpn(kFennix), 1, 3), 0u);
  // Not yet wrapped; wrapped; and wrapped with the last write at the very end.
  for (const size_t more : {size_t{0x400}, kRing - 0x200, kRing - 0x200}) {
    // The totals are 1024, 262656 and 524288. The second overruns the ring by 512 bytes, so the
    // file must start at byte 512; the third is exactly two laps.
    produce(more);
    ASSERT_EQ(LRM_GetFWLog(wwpn(kFennix)), 0u);
    EXPECT_TRUE(saved() == produced.substr(produced.size() - std::min(produced.size(), kRing))) << produced.size();
  }
  // Three saves under the frozen clock leave one file. The pattern leaves the hour open and
  // accepts minutes 00 or 30, so the local time zone matters little.
  EXPECT_THAT(filesIn(folder), ElementsAre(testing::MatchesRegex("VK26000003_fwlog_27011.-..[03]000\\.txt")));

  uint8_t state = 0;
  uint8_t level = 0;
  EXPECT_EQ(LRM_GetFWLogConfig(wwpn(kFennix), &state, &level), 0u);
  EXPECT_EQ(std::tie(state, level), std::tuple(1, 3));
}

TEST_F(FirmwareLog, AStoppedCaptureStaysStoppedAndAnOddSerialStaysOutOfThePath) {
  sim::storeVpd(port(kFennix), sim::vpdImage("Card", {{"SN", "../x"}}));
  restart();
  produce(16);
  EXPECT_EQ(LRM_GetFWLog(wwpn(kFennix)), 0u);
  EXPECT_THAT(filesIn(folder), ElementsAre(testing::StartsWith("NO_SERIAL_NUM_fwlog_")));
  EXPECT_FALSE(ring().running);
}

TEST_F(FirmwareLog, AFullVolumeIsReportedAndTheCaptureGoesOn) {
  // The volume holds a quarter of the ring, so the write must fail partway.
  mountVolume(folder, 64 * 1024);
  LRM_SetFWLog(wwpn(kFennix), 1, 2);
  produce(kRing);
  EXPECT_EQ(LRM_GetFWLog(wwpn(kFennix)), 179u);
  EXPECT_TRUE(ring().running);
}

TEST_F(FirmwareLog, StartsAndStopsAreChecked) {
  const HBA_NAME name = wwpn(kFennix);
  EXPECT_EQ(LRM_SetFWLog(name, 0, 0), 901u);
  EXPECT_EQ(LRM_SetFWLog(name, 1, 5), 4u);
  EXPECT_EQ(LRM_SetFWLog(name, 2, 0), 4u);
  EXPECT_EQ(LRM_SetFWLog(name, 1, 4), 0u);
  EXPECT_EQ(LRM_SetFWLog(name, 1, 4), 900u);
  EXPECT_EQ(LRM_SetFWLog(wwpn(kUlmar), 1, 0), 14u);

  writeFile("/etc/cim/vorkad/vorkadRMConfig", "DumpDir:/tmp/no/parent\n");
  EXPECT_EQ(LRM_GetFWLog(name), 33u);
  // The folder is still unusable here, so 2 instead of 33 shows that the missing parameter is
  // noticed first.
  port(kFennix).part<sim::Parameters>().remove("ras-fwlog-buffsize");
  EXPECT_EQ(LRM_GetFWLog(name), 2u);
}

}  // namespace
}  // namespace test

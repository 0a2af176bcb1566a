/*
 * Runs the firmware file check, the Kettor parameter calls and the FIP calls on the adapter that
 * SabrelTest sets up, and compares statuses and log text. The file check needs no port: it takes a
 * path, stops at the first fault and logs it. The other tests pin down which refusal wins when a
 * port, an adapter or an argument is wrong.
 */
#include <hbarm/kettor.h>
#include <hbarm/sabrel_cee.h>

#include "support/sabrel_test.h"

namespace test {
namespace {

using KettorAsShipped = SabrelTest;

TEST_F(KettorAsShipped, EveryFaultOfAFirmwareFileIsFoundAndLogged) {
  const auto withWords = [](std::map<size_t, uint32_t> words) {
    return kettorImage([&](sim::Memory image) {
      for (const auto& [offset, value] : words) image.setLe32(offset, value);
    });
  };
  // Flipped after the image is built, so the stored checksum no longer matches: 0x4B with its
  // lowest bit flipped is 0x4A. The edits of withWords are made while the image is being built and
  // get past the checksum test to the later errors.
  sim::Data flipped = kettorImage();
  flipped[40] ^= 1;
  const std::pair<sim::Data, const char*> faults[] = {
      {sim::Data(63), "Error 1: File Size is not mod-4"},
      {sim::Data(12), "Error 2: kettor_image_hdr_t.file_length != file size: Int=0, Ext=12"},
      {withWords({{12, 60}}), "Error 2: kettor_image_hdr_t.file_length != file size: Int=60, Ext=64"},
      {flipped, "Error 3: 32-bit XOR Checksum Error: CS(internal)=0x0000004B, CS(computed)=0x0000004A"},
      {withWords({{56, 8}}), "Error 4: kettor_image_hdr_t.version != kettor_version_hdr_t.version"},
      {withWords({{28, 56}}), "Error 5: kettor_image_hdr_t.checksum_offset != file size minus 4 bytes"},
      {withWords({{48, 2}}), "Error 6: kettor_version_hdr_t.padded: invalid"},
      {withWords({{16, 44}}), "Error 7: kettor_image_hdr_t.image_length: invalid"},
      {withWords({{48, 1}}), "Error 8: kettor_image_hdr_t.image_length: invalid"},
      {withWords({{52, 3}}), "Error 9: kettor_version_hdr_t.type: invalid"},
  };
  for (const auto& [file, finding] : faults) {
    writeFile("/tmp/kettor.bin", file);
    EXPECT_EQ(RM_VerifyKettorFirmwareFileA("/tmp/kettor.bin"), 195u) << finding;
    EXPECT_THAT(logText(), testing::EndsWith(std::string("\nKettor Firmware File Validation Error:\n") + finding));
  }

  // Each of these two words is a fault when changed alone, errors 8 and 7 above. Together they
  // agree: an image marked as padded has a length of 44.
  writeFile("/tmp/kettor.bin", withWords({{48, 1}, {16, 44}}));
  EXPECT_EQ(RM_VerifyKettorFirmwareFileW("/tmp/kettor.bin"), 0u);
  EXPECT_EQ(RM_VerifyKettorFirmwareFileA("/tmp/missing.bin"), 200u);
}

TEST_F(KettorAsShipped, NoCommandGetsThrough) {
  RM_CEE_ETS_PG_INFO info{};
  EXPECT_EQ(LRM_GetEtsPgInfo(wwpn(0), &info), 248u);
  port(0).cablePlugged = false;
  EXPECT_EQ(LRM_GetEtsPgInfo(wwpn(0), &info), 1u);
  EXPECT_EQ(LRM_SetKettorParam(wwpn(1), 3, 1), 1u);
}

TEST_F(KettorAsShipped, OtherAdaptersAndUnknownPortsAreRefused) {
  restartWith(sim::ulmar());
  RM_KETTOR_PARAMS params{};
  RM_CEE_FIP_PARAMS fip{};
  EXPECT_EQ(LRM_GetKettorParams(wwpn(0), &params), 251u);
  EXPECT_EQ(LRM_KettorDownload(wwpn(0), "kettor.bin", 0), 251u);
  EXPECT_EQ(LRM_GetFcoeFipParams(wwpn(0), &fip), 251u);
  EXPECT_EQ(LRM_GetKettorParams(kNoSuchPort, &params), 190u);
  EXPECT_EQ(LRM_GetFcoeFipParams(kNoSuchPort, &fip), 3u);
  // The missing buffer is noticed before the unknown port, so 4 wins over 3.
  EXPECT_EQ(LRM_GetFcoeFipParams(kNoSuchPort, nullptr), 4u);
}

}  // namespace
}  // namespace test

/*
 * Asks the library about the simulated host's adapters, their features and the versions in use.
 * Answer variables start from a value other than the expected one, so that a call which writes
 * nothing is caught.
 */
#include <hbarm/bindings.h>
#include <hbarm/converged_host.h>
#include <hbarm/features.h>
#include <hbarm/local_ports.h>
#include <hbarm/secure_management.h>
#include <hbarm/versions.h>

#include "support/library_test.h"

namespace test {
namespace {

using LocalQueries = LibraryTest;

TEST_F(LocalQueries, AnAgentFindsThePortsAndWhatTheyAre) {
  ASSERT_EQ(RM_GetNumberOfLocalAdapters(), 6u);
  // The first word gives the room, six names. Names of 8 bytes follow the 8-byte head, so the one
  // of board n is at 8 + n * 8.
  uint32_t list[2 + 6 * 2] = {6};
  ASSERT_EQ(LRM_GetAllNodeAddr(kNoSuchPort, list), 0u);
  EXPECT_EQ(sim::Memory(list, sizeof list).be64(8 + kFennix * 8), port(kFennix).wwpn);

  uint32_t answer = 0xEE;
  EXPECT_EQ(LRM_mplGetAdapterDriverDeviceInstance(wwpn(kFennix), &answer), 0u);
  EXPECT_EQ(answer, kFennix);
  // An unknown port also sets the answer to 0 instead of leaving the earlier one in place.
  EXPECT_EQ(LRM_mplGetAdapterDriverDeviceInstance(kNoSuchPort, &answer), 3u);
  EXPECT_EQ(answer, 0u);
  EXPECT_EQ(LRM_GetDriverType(wwpn(kFennix), &answer), 0u);
  EXPECT_EQ(answer, 13u);
  for (const uint32_t board : {kUlmar, kFennix}) {
    EXPECT_EQ(LRM_GetHBAFeature(wwpn(board), 457, &answer), 0u);
    EXPECT_EQ(answer, board == kFennix ? 1u : 0u);
  }

  char model[13];
  EXPECT_EQ(RM_GetAdapterType(0x8000F300, model), 0u);
  EXPECT_STREQ(model, "VKT100");
  EXPECT_EQ(RM_GetAdapterType(0x80001234, model), 4u);
  EXPECT_STREQ(model, "");
}

TEST_F(LocalQueries, TheLibraryDescribesItselfAndItsHost) {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint8_t build = 0;
  uint32_t patch = 1;
  RM_Revision(&major, &minor, &build, &patch);
  EXPECT_THAT((std::vector<uint32_t>{major, minor, build, patch}), ElementsAre(12, 8, 132, 0));

  char text[64];
  EXPECT_EQ(RM_ZariVersion(text, 0), 255u);
  EXPECT_EQ(RM_ZariVersion(text, sizeof text), 0u);

  uint32_t secure = 1;
  EXPECT_EQ(RM_GetSecureMgmtConfig(&secure), 0u);
  EXPECT_EQ(secure, 0u);
  EXPECT_EQ(RM_RunningInVM(), 0u);
}

}  // namespace
}  // namespace test

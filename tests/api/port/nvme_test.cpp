/*
 * Checks the refusals of the NVMe calls, including what they log, and the parsing of NVMe
 * qualified names and of port names written as text.
 */
#include "api/nvme/nvme.h"

#include "support/library_test.h"

namespace test {
namespace {

using Nvme = LibraryTest;

TEST_F(Nvme, TheSubsystemListChecksItsArgumentsOnlyOnAPortWithNvme) {
  RM_NVME_SUBSYSTEM_LIST list{.version = 1};
  // The null list goes unnoticed here because the port is judged first; on the next port the same
  // arguments give 4.
  EXPECT_EQ(LRM_GetNvmeSubsystemList(wwpn(kUlmar), 0, 0, nullptr, 1, 0), 2u);
  EXPECT_EQ(LRM_GetNvmeSubsystemList(wwpn(kFennix), 0, 0, nullptr, 1, 0), 4u);
  EXPECT_EQ(LRM_GetNvmeSubsystemList(kNoSuchPort, 0, 0, &list, 1, 0), 3u);

  setLogMode(0x3);
  EXPECT_EQ(LRM_GetNvmeSubsystemList(wwpn(kFennix), 0, 0, &list, 1, 0), 2u);
  EXPECT_EQ(LRM_SetNvmeSubystemTable(wwpn(kFennix), 0, 0), 2u);
  // The first call logs its failure, while the text must end right after the second call's name.
  EXPECT_THAT(logText(),
              ContainsRegex("\nLRM_GetNvmeSubsystemList:\n.*failed with status 2\nLRM_SetNvmeSubystemTable:$"));

  uint16_t controller = 7;
  EXPECT_EQ(hbarm::CVN_GetCtrlID(wwpn(kFennix), 0, kNoSuchPort, "nqn", &controller), 2u);
  EXPECT_EQ(controller, 7);
}

TEST(NvmeNames, AreCheckedByLengthAndAlphabet) {
  // The longest accepted name has 223 characters; 224 is refused below. An empty name passes.
  for (const std::string& valid : {std::string(), std::string("nqn.2026-03.Example:unit_1"), std::string(223, 'a')}) {
    EXPECT_EQ(CRM_ValidateNQN(valid.c_str()), 0u) << valid;
  }
  for (const std::string& invalid :
       {std::string("a b"), std::string("a/b"), std::string("\xE9"), std::string(224, 'a')}) {
    EXPECT_EQ(CRM_ValidateNQN(invalid.c_str()), 21u) << invalid;
  }

  HBA_NAME name{};
  // Either case of the prefix and digits is accepted, and the two digits after the sixteenth are
  // ignored. Six extra digits are refused below, as are a missing prefix, fifteen digits and a
  // trailing letter that is not hexadecimal.
  EXPECT_EQ(hbarm::strWwn2HbaName(&name, "0X2000aB564b000001ff"), 0u);
  EXPECT_EQ(sim::fromSnia(name), 0x2000AB564B000001u);
  for (const char* text :
       {"2000ab564b000001", "0x2000ab564b00001", "0x2000ab564b000001g", "0x2000ab564b000001000000"}) {
    EXPECT_EQ(hbarm::strWwn2HbaName(&name, text), 1u) << text;
  }
}

}  // namespace
}  // namespace test

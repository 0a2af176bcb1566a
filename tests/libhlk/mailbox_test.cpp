/*
 * Sends raw mailbox images through the library's senders to simulated boards and checks the result
 * code, the status at byte 2 of the image and the pauses between attempts. The handlers in
 * kCommands play the firmware's part, while faults and busy spells are set on a board's
 * sim::Mailboxes before the call. The fixture owns the image, so a test builds it, sends it and
 * reads the answer from the same memory.
 */
#include <hlk/mailbox.h>

#include "sim/firmware/flash/regions.h"
#include "support/boards_test.h"
#include "support/test_time.h"

namespace test {
namespace {

using sim::Data;
using sim::Memory;

// A command of these stories' own, so that they depend on no firmware topic.
constexpr uint8_t kPing = 0x7E;
// fresh() puts this at byte 100 and isOurs() looks for it there, which ties the guarded handlers
// to images built here.
constexpr uint8_t kOwnOpcode = 0xFE;

// The word at 4 starts at zero in a fresh image, so a 1 there shows that an answer from this
// handler came back. Flipping each extension byte makes the data recognisable: 1 returns as 0xFE,
// an unsent zero as 0xFF.
sim::MailboxStatus ping(sim::Port&, const sim::Mailbox& mailbox) {
  mailbox.image.setLe32(4, mailbox.image.le32(4) + 1);
  for (size_t at = 0; at < mailbox.extensionOut.size(); ++at) mailbox.extensionOut.data()[at] ^= 0xFF;
  return 0;
}

sim::MailboxStatus fillOutsideData(sim::Port&, const sim::Mailbox& mailbox) {
  mailbox.image.setText(272, 8, "outside");
  return 0;
}

sim::MailboxStatus reverseHostData(sim::Port&, const sim::Mailbox& mailbox) {
  std::reverse(mailbox.hostData.data(), mailbox.hostData.data() + 4);
  return 0;
}

bool isOurs(const sim::Mailbox& mailbox) { return mailbox.image.u8(100) == kOwnOpcode; }

const sim::ServesMailboxes kCommands{{kPing, ping},
                                     {0x9B, fillOutsideData, sim::Generation::Any, isOurs},
                                     {0x84, reverseHostData, sim::Generation::Any, isOurs},
                                     {0x8D, reverseHostData, sim::Generation::Any, isOurs}};

class Mailbox : public BoardsTest {
 protected:
  // Binds image to the storage again, because assign() may move it; a pointer from an earlier call
  // must not be used afterwards. The size is in bytes while the senders count words, so the
  // default 256 fits the 64 words of sli4().
  void* fresh(uint8_t command = kPing, size_t size = 256) {
    bytes.assign(size, 0);
    image = bytes;
    image.setU8(1, command);
    image.setU8(100, kOwnOpcode);
    return bytes.data();
  }
  // The 100 ms asked for here turn into pauses of a whole second, unlike in extended(), which
  // waits 100 ms.
  uint32_t older(uint32_t attempts) { return HLK_IssueMboxWithRetry(kUlmar, fresh(), 32, 128, attempts, 100); }
  uint32_t extended(uint32_t attempts) {
    return HLK_IssueMboxWithRetryEx(kUlmar, fresh(), nullptr, 5, 0, 0, attempts, 100);
  }
  // 1500 ms is no whole number of seconds, and the pauses expected for it are two seconds long.
  uint32_t sli4(uint32_t attempts) { return HLK_IssueMboxWithRetryV2(kBrevik, fresh(), 64, attempts, 1500); }
  sim::Mailboxes& mailboxes(uint32_t board) { return port(board).part<sim::Mailboxes>(); }

  Data bytes;
  Memory image;
};

TEST_F(Mailbox, BusyTwiceSucceedsOnTheThirdAttempt) {
  mailboxes(kUlmar).stayBusy(kPing, 2);
  EXPECT_EQ(older(3), 0u);
  EXPECT_EQ(image.le32(4), 1u);
  EXPECT_THAT(takePauses(), ElementsAre(1s, 1s));

  mailboxes(kBrevik).fail({.status = 0xFD, .times = 2});
  EXPECT_EQ(sli4(3), 0u);
  EXPECT_EQ(image.le32(4), 1u);
  EXPECT_THAT(takePauses(), ElementsAre(2s, 2s));
}

TEST_F(Mailbox, EachSenderGivesUpInItsOwnRhythm) {
  for (const uint32_t board : {kUlmar, kBrevik}) mailboxes(board).stayBusy(kPing, sim::kAlways);
  EXPECT_EQ(older(2), 2u);
  EXPECT_EQ(image.le16(2), 0xFD);
  EXPECT_THAT(takePauses(), ElementsAre(1s, 1s));
  EXPECT_EQ(extended(2), 2u);
  EXPECT_THAT(takePauses(), ElementsAre(100ms, 100ms));
  // Zero attempts still sends the command once, and no pause follows.
  EXPECT_EQ(sli4(0), 2u);
  EXPECT_THAT(takePauses(), IsEmpty());
  EXPECT_THAT(mailboxes(kBrevik).commands(), SizeIs(1));
}

TEST_F(Mailbox, EachSenderRefusesTheWrongGeneration) {
  EXPECT_EQ(IssueMbox(kBrevik, fresh(), 32, 128), 3u);
  EXPECT_EQ(HLK_IssueMboxWithRetry(kBrevik, fresh(), 32, 128, 1, 0), 4u);
  EXPECT_EQ(HLK_IssueMboxWithRetryV2(kUlmar, fresh(), 64, 1, 0), 4u);
  EXPECT_EQ(HLK_IssueMboxWithRetryV2(kBrevik, fresh(), 32, 1, 0), 4u);
  EXPECT_EQ(IssueExtendedSLIConfig(kUlmar, fresh(), 2, 0, 64), 2u);
  EXPECT_EQ(IssueMbox(20, fresh(), 32, 128), 1u);
  EXPECT_THAT(driver.callIds(), Each(Not(testing::AnyOf(118, 156))));
}

TEST_F(Mailbox, FailuresReachTheImageAndTheResult) {
  const struct {
    sim::MailboxFault fault;
    uint16_t status;
    uint32_t once, older, others;
  } kCases[] = {{{.driverStatus = 0x0BAD005A}, 0xFC, 3, 3, 2},
                {{.driverStatus = 0x0BAD0004}, 0xFE, 1, 2, 2},
                {{.driverStatus = 0x0BAD0001}, 0xFC, 1, 2, 2},
                {{.status = 0xFA}, 0xFA, 1, 2, 2}};
  for (const auto& row : kCases) {
    for (const uint32_t board : {kUlmar, kBrevik}) {
      // A fault without a times count serves several sends, so the previous row's has to be
      // dropped first.
      mailboxes(board).clearFaults();
      mailboxes(board).fail(row.fault);
    }
    EXPECT_EQ(IssueMbox(kUlmar, fresh(), 32, 128), row.once);
    EXPECT_EQ(image.le16(2), row.status);
    EXPECT_EQ(older(3), row.older);
    EXPECT_EQ(extended(3), row.others);
    EXPECT_EQ(sli4(3), row.others);
    EXPECT_EQ(image.le16(2), row.status);
  }
  // Three attempts were allowed, yet none of these failures leads to a pause, unlike the busy
  // status 0xFD.
  EXPECT_THAT(takePauses(), IsEmpty());
}

TEST_F(Mailbox, OversizeRequestsAreNeverSent) {
  // The first two rows each exceed one limit by one, 32 words out or 128 bytes back; the third
  // exceeds both.
  for (const auto& [words, replyBytes] : {std::pair(33u, 128u), {32u, 129u}, {4096u, 4096u}}) {
    EXPECT_EQ(IssueMbox(kUlmar, fresh(), words, replyBytes), 1u);
    EXPECT_EQ(image.le16(2), 0xFC);
    EXPECT_EQ(HLK_IssueMboxWithRetry(kUlmar, fresh(), words, replyBytes, 1, 0), 2u);
    EXPECT_EQ(image.le16(2), 0xFC);
  }
  EXPECT_EQ(HLK_IssueMboxWithRetryEx(kUlmar, fresh(), nullptr, 5, 0, 513, 1, 0), 2u);
  EXPECT_EQ(IssueExtendedSLIConfig(kBrevik, fresh(0x9B, 4100), 2, 0, 1025), 1u);
  EXPECT_THAT(driver.callIds(), Each(Not(testing::AnyOf(118, 156))));
}

TEST_F(Mailbox, TheExtensionGoesBothWaysAndAFailedReadGivesZeros) {
  Data data{1, 2, 3, 4, 9, 9, 9, 9};
  // One word goes out and two come back. The 9s are therefore never sent, and the second word
  // returns as flipped zeros, 0xFF, not as 0xF6.
  EXPECT_EQ(HLK_IssueMboxWithRetryEx(kUlmar, fresh(), data.data(), 5, 1, 2, 1, 0), 0u);
  EXPECT_THAT(data, ElementsAre(0xFE, 0xFD, 0xFC, 0xFB, 0xFF, 0xFF, 0xFF, 0xFF));
  mailboxes(kUlmar).fail({});
  EXPECT_EQ(HLK_IssueMboxWithRetryEx(kUlmar, fresh(), data.data(), 5, 0, 2, 1, 0), 2u);
  EXPECT_THAT(data, Each(0));
}

TEST_F(Mailbox, HostBuffersTravelThroughTheDataParameter) {
  Data sent{1, 2, 3, 4};
  Data returned(5, 0xEE);
  const auto describe = [this](size_t at, uint32_t lengthWord, Data& buffer) {
    image.setLe32(at, lengthWord);
    image.setLe64(at + 4, reinterpret_cast<uintptr_t>(buffer.data()));
  };
  // fresh() clears the image, so the descriptors are written after it. Each is a length word and
  // an address, 12 bytes in all, so the one at 8 ends where the one at 20 starts.
  fresh(0x84);
  describe(8, 0x40000004, sent);
  describe(20, 4, returned);
  EXPECT_EQ(IssueMbox(kUlmar, bytes.data(), 32, 128), 0u);
  EXPECT_THAT(returned, ElementsAre(4, 3, 2, 1, 0xEE));

  fresh(0x8D);
  describe(12, 2, returned);
  EXPECT_EQ(IssueMbox(kUlmar, bytes.data(), 32, 128), 0u);
  // Only the two described bytes are replaced; 2 and 1 are left from the first command.
  EXPECT_THAT(returned, ElementsAre(0, 0, 2, 1, 0xEE));
  describe(12, 4097, returned);
  EXPECT_EQ(IssueMbox(kUlmar, bytes.data(), 32, 128), 1u);
}

TEST_F(Mailbox, SliConfigWithOutsideDataTakesItsOwnCallback) {
  const struct {
    std::vector<std::pair<size_t, uint8_t>> fields;
    uint32_t direction;
    size_t addressAt;
  } kCases[] = {{{{257, 1}}, 2, 24},
                {{{257, 9}}, 1, 24},
                {{{4, 1}, {24, 0xAB}, {25, 1}, {152, 1}}, 2, 160},
                {{{4, 1}, {24, 0xAC}, {25, 1}, {152, 1}}, 1, 160}};
  for (const auto& row : kCases) {
    fresh(0x9B, 512);
    // The address is filled with ones to show that the caller's value does not reach the board:
    // the received image holds zero there.
    image.setLe64(row.addressAt, ~uint64_t{0});
    for (const auto& [at, value] : row.fields) image.setU8(at, value);
    ASSERT_EQ(HLK_IssueMboxWithRetryV2(kBrevik, bytes.data(), 128, 1, 0), 0u);
    EXPECT_EQ(image.text(272, 8), "outside");
    const auto received = mailboxes(kBrevik).received().back();
    EXPECT_EQ(received.direction, row.direction);
    EXPECT_EQ(received.memory().le64(row.addressAt), 0u);
  }
  EXPECT_THAT(driver.calls(156), SizeIs(4));

  mailboxes(kBrevik).fail({.status = 1});
  // The board's own status is left in the image, and the result stays 0 because the send itself
  // worked.
  EXPECT_EQ(HLK_IssueMboxWithRetryV2(kBrevik, fresh(0x9B, 512), 128, 1, 0), 0u);
  EXPECT_EQ(image.le16(2), 1);

  // A failed send is the driver's failure, whatever status the image held from an earlier command.
  fresh(0x9B, 512);
  image.setLe16(2, 0x42);
  driver.fail({.callback = 156, .times = 1});
  EXPECT_EQ(HLK_IssueMboxWithRetryV2(kBrevik, bytes.data(), 128, 1, 0), 1u);
}

}  // namespace
}  // namespace test

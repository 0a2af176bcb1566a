#include <sys/msg.h>

#include "transport_test.h"

namespace test {
namespace {

TEST(Addresses, NamesResolveAndOnlyWhatCountsIsCompared) {
  uint32_t ipv4 = 0;
  EXPECT_EQ(OOB_CvnOBHostStr2Net("simhost", &ipv4), 0u);
  EXPECT_EQ(ipv4, 0x0100007Fu);
  EXPECT_EQ(OOB_CvnOBHostStr2Net("::1", &ipv4), 1005u);

  RM_IP_INFO record{.port = 80, .flags = 0x80};
  const RM_IP_INFO four = loopback(80);
  const RM_IP_INFO six = loopback(80, true);
  ASSERT_EQ(CvnOBHostStr2Net6("::1", &record), 0u);
  EXPECT_EQ(OOB_CvnIpInfoEqual(&record, &six), 1u);
  ASSERT_EQ(CvnOBHostStr2Net6("127.0.0.1", &record), 0u);
  EXPECT_EQ(record.flags, 0x80);
  EXPECT_EQ(record.address[15], 1);
  EXPECT_EQ(OOB_CvnIpInfoEqual(&record, &four), 1u);
  EXPECT_EQ(OOB_CvnIpInfoEqual(&record, &six), 0u);
  EXPECT_EQ(CvnOBHostStr2Net6("no such host", &record), 1005u);

  const RM_IP_INFO local = loopback(0);
  EXPECT_EQ(CvnGetLocalHostAddrs(0, nullptr), 0u);
  ASSERT_EQ(CvnGetLocalHostAddrs(1, &record), 1u);
  EXPECT_EQ(OOB_CvnIpInfoEqual(&record, &local), 1u);
}

TEST(MessageQueues, KeysSkipThoseInUseAndWrapAround) {
  ASSERT_GE(msgget(47001, IPC_CREAT), 0);
  uint32_t key = 0;
  uint32_t id = 0;
  for (uint32_t expected = 47002; expected <= 62001; ++expected) {
    const uint32_t queue = CreateMsgQueue(&key, &id);
    ASSERT_EQ(queue, id);
    ASSERT_EQ(key, expected <= 62000 ? expected : 47000);
    ASSERT_EQ(CloseMsgQueue(id), 0u);
  }

  while (msgget(IPC_PRIVATE, 0) >= 0) {
  }
  EXPECT_EQ(CreateMsgQueue(&key, &id), 0xFFFFFFFFu);
}

TEST(MessageQueues, TheWaitEndsWithType45OrWithTheQueue) {
  uint32_t key = 0;
  uint32_t id = 0;
  CreateMsgQueue(&key, &id);
  for (const long type : {44, 45}) {
    const long message[8] = {type};
    ASSERT_EQ(msgsnd(id, message, type - 40, 0), 0);
  }
  EXPECT_EQ(WaitForMessage(id), 5u);

  auto wait = std::async(std::launch::async, WaitForMessage, id);
  EXPECT_EQ(CloseMsgQueue(id), 0u);
  EXPECT_EQ(wait.get(), 0xFFFFFFFFu);
  EXPECT_EQ(CloseMsgQueue(id), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace test

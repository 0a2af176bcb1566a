// System V message queues, over which the agent's processes wake each other.
#include <hbarm/oob.h>
#include <sys/msg.h>

#include <cerrno>
#include <mutex>

#include "runtime/pause.h"

namespace hbarm {
namespace {

constexpr uint32_t kFirstKey = 47000;
constexpr uint32_t kLastKey = 62000;
constexpr int kEverybodyMayUse = 0666;
constexpr uint32_t kRetryPause = 10 * kMillisecond;
constexpr long kAwaitedType = 45;

std::mutex keyLock;
uint32_t msgQueueKey = kFirstKey;

uint32_t nextKey() {
  const std::lock_guard lock(keyLock);
  msgQueueKey = msgQueueKey < kLastKey ? msgQueueKey + 1 : kFirstKey;
  return msgQueueKey;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

uint32_t CreateMsgQueue(uint32_t* key, uint32_t* id) {
  for (uint32_t attempt = 0; attempt <= kLastKey - kFirstKey; ++attempt) {
    *key = nextKey();
    const int queue = msgget(static_cast<key_t>(*key), IPC_CREAT | IPC_EXCL | kEverybodyMayUse);
    if (queue >= 0) return *id = static_cast<uint32_t>(queue);
    if (errno != EEXIST) break;
    cvn_usleep(kRetryPause);
  }
  return OOB_MSG_QUEUE_FAILED;
}

uint32_t CloseMsgQueue(uint32_t id) {
  msqid_ds descriptor{};
  return msgctl(static_cast<int>(id), IPC_RMID, &descriptor) == 0 ? OOB_OK : OOB_MSG_QUEUE_FAILED;
}

uint32_t WaitForMessage(uint32_t id) {
  struct {
    long type;
    char text[64];
  } message{};
  while (true) {
    const ssize_t size = msgrcv(static_cast<int>(id), &message, sizeof message.text, 0, 0);
    if (size < 0 && errno != EINTR) return OOB_MSG_QUEUE_FAILED;
    if (size >= 0 && message.type == kAwaitedType) return static_cast<uint32_t>(size);
  }
}

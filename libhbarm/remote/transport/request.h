// The items that carry a connection's frames, and their queues.
#pragma once

#include <hbarm/oob.h>

#include <atomic>
#include <utility>

#include "base/buffer.h"
#include "runtime/steady_clock.h"

namespace hbarm {

/// How the caller that queued a frame learns of its end. It may read the other words once the flag is set, and keeps
/// the record and its buffers until then, or until it has withdrawn the frame.
struct Completion {
  uint32_t status = OOB_OK;
  uint32_t responseLength = 0;
  std::atomic<bool> flag = false;
};

struct OB_REQUEST {
  uint32_t tag = 0;
  Bytes payload;                     ///< The caller's, to be sent.
  MutableBytes responseBuffer;       ///< The caller's, on a client.
  uint32_t responseLength = 0;       ///< As the response's header gave it.
  Buffer received;                   ///< A request's payload, on the server.
  Completion* completion = nullptr;  ///< Null when nobody waits.
  SteadyTime deadline;
  OB_REQUEST* next = nullptr;
};

/// Exactly that long from now: a frame queued late in a second keeps its whole time.
inline SteadyTime CvnOBSetTimeOut(uint32_t seconds) { return steadyNow() + std::chrono::seconds(seconds); }
inline bool CvnOBIsTimeOut(SteadyTime deadline) { return reached(deadline); }

/// Tells the waiting caller, whose memory the item then no longer refers to.
inline void CvnOBSetEvent(OB_REQUEST& item, uint32_t status) {
  item.payload = {};
  item.responseBuffer = {};
  Completion* completion = std::exchange(item.completion, nullptr);
  if (completion == nullptr) return;
  completion->status = status;
  completion->responseLength = status == OOB_OK ? item.responseLength : 0;
  completion->flag = true;
}

// A queue is the pointer to its first item.

inline void CvnOBAddItemToQ(OB_REQUEST*& queue, OB_REQUEST& item) {
  OB_REQUEST** link = &queue;
  while (*link != nullptr) link = &(*link)->next;
  item.next = nullptr;
  *link = &item;
}

/// Does nothing when the item is not there.
inline void CvnOBDelItemFromQ(OB_REQUEST*& queue, const OB_REQUEST& item) {
  OB_REQUEST** link = &queue;
  while (*link != nullptr && *link != &item) link = &(*link)->next;
  if (*link != nullptr) *link = item.next;
}

inline OB_REQUEST* CvnOBCheckItemTagInQ(OB_REQUEST* queue, uint32_t tag) {
  while (queue != nullptr && queue->tag != tag) queue = queue->next;
  return queue;
}

}  // namespace hbarm

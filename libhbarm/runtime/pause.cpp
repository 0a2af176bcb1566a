#include "runtime/pause.h"

#include <sys/select.h>

namespace hbarm {
namespace {

thread_local const std::atomic<bool>* cancellation = nullptr;

void unwindIfCancelled() {
  if (cancellation == nullptr || !*cancellation) return;
  // Pauses on the way out are waited for.
  cancellation = nullptr;
  throw ThreadCancelled();
}

}  // namespace

int cvn_usleep(uint32_t microseconds) {
  unwindIfCancelled();
  timeval time{.tv_sec = microseconds / kSecond, .tv_usec = microseconds % kSecond};
  const int result = select(0, nullptr, nullptr, nullptr, &time);
  unwindIfCancelled();
  return result;
}

void cancelAtPausesWhen(const std::atomic<bool>& cancelled) { cancellation = &cancelled; }

}  // namespace hbarm

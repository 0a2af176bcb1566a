#include "runtime/pause.h"

#include <pthread.h>
#include <sys/select.h>

namespace hbarm {
namespace {

thread_local bool cancellationConfined = false;

}  // namespace

int cvn_usleep(uint32_t microseconds) {
  timeval time{.tv_sec = microseconds / kSecond, .tv_usec = microseconds % kSecond};
  if (cancellationConfined) pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
  const int result = select(0, nullptr, nullptr, nullptr, &time);
  if (cancellationConfined) pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
  return result;
}

void confineCancellationToPauses() {
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
  cancellationConfined = true;
}

}  // namespace hbarm

#include "sim/driver/events.h"

#include "sim/driver/request.h"

namespace sim {
namespace {

constexpr size_t kQueueLength = 32;
constexpr size_t kEventSize = 20;

Status takeEvents(Port& port, const Request& request) {
  Events& events = port.part<Events>();
  uint32_t count = 0;
  for (; count < request.word(8) && !events.waiting.empty(); ++count, events.waiting.pop_front()) {
    request.buffers[0].setLe32(count * kEventSize, events.waiting.front().code);
    request.buffers[0].setLe32(count * kEventSize + 4, events.waiting.front().fcId);
  }
  request.setWord(12, count);
  request.setWord(16, std::exchange(events.missed, 0));
  return kDone;
}

const Serves kCallbacks{{327, takeEvents}};

}  // namespace

void Events::post(Event event) {
  waiting.push_back(event);
  if (waiting.size() <= kQueueLength) return;
  waiting.pop_front();
  ++missed;
}

}  // namespace sim

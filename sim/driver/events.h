#pragma once

#include <cstdint>
#include <deque>

namespace sim {

/// A port's unread events. When a 33rd arrives, the oldest is lost.
struct Events {
  struct Event {
    uint32_t code;
    uint32_t fcId;
  };

  void post(Event event);

  std::deque<Event> waiting;
  uint32_t missed = 0;
};

}  // namespace sim

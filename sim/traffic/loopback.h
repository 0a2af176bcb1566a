#pragma once

#include <optional>

#include "sim/adapter.h"

namespace sim {

struct Loopback {
  static constexpr uint32_t kInternal = 1;
  static constexpr uint32_t kExternal = 4;

  std::optional<uint32_t> mode;  ///< None in normal operation.
  uint32_t linkWord = 0;         ///< The speed or trunk link that came with the mode.
  bool plugFitted = true;        ///< Without a plug the external loop never comes up.
  size_t damaged = 0;            ///< So many of the next frames come back with a byte changed.
  size_t framesLooped = 0;
};

}  // namespace sim

// The driver's own copy of the callback table, against which a registration and every invocation are checked.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

enum Direction : uint32_t { kIn = 0, kOut = 1, kInOut = 2, kVector = 4 };

struct ParameterShape {
  uint32_t size;
  Direction direction;
};

struct CallbackShape {
  uint64_t id;
  std::vector<ParameterShape> parameters;  ///< Those behind the header.
};

inline constexpr ParameterShape kHeaderShape{48, kInOut};

const std::vector<CallbackShape>& callbackTable();
const CallbackShape* shapeOf(uint64_t id);

}  // namespace sim

/*
 * Converts names and text between the simulator's types and the fields of HBA API structures.
 */
#pragma once

#include <ctime>

#include <hbaapi.h>

#include "sim/memory.h"

namespace sim {

inline HBA_WWN toSnia(Wwn name) {
  HBA_WWN bytes{};
  Memory(&bytes, sizeof bytes).setWwn(0, name);
  return bytes;
}

inline Wwn fromSnia(HBA_WWN bytes) { return Memory(&bytes, sizeof bytes).wwn(0); }

template <size_t kWidth>
void setText(char (&field)[kWidth], std::string_view text) {
  // Cutting at kWidth - 1 leaves room for a terminating zero.
  Memory(field, kWidth).setText(0, kWidth, text.substr(0, kWidth - 1));
}

}  // namespace sim

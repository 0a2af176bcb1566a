#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "base/namespace.h"

namespace hlk::base {

/// Translates one layer's statuses into another's. Declare it constexpr: too many rows then fail to compile.
class StatusMap {
 public:
  struct Row {
    uint32_t from;
    uint32_t to;
  };

  /// A status without a row passes unchanged.
  constexpr StatusMap(std::initializer_list<Row> rows) {
    for (const Row& row : rows) rows_[count_++] = row;
  }

  constexpr StatusMap(std::initializer_list<Row> rows, uint32_t otherwise) : StatusMap(rows) {
    hasOtherwise_ = true;
    otherwise_ = otherwise;
  }

  constexpr uint32_t operator()(uint32_t status) const {
    for (size_t i = 0; i < count_; ++i) {
      if (rows_[i].from == status) return rows_[i].to;
    }
    return hasOtherwise_ ? otherwise_ : status;
  }

 private:
  std::array<Row, 32> rows_{};
  size_t count_ = 0;
  bool hasOtherwise_ = false;
  uint32_t otherwise_ = 0;
};

}  // namespace hlk::base

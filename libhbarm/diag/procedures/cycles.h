// What the tests that run in cycles share.
#pragma once

#include <hbarm/diagnostics.h>

#include <array>
#include <optional>
#include <string_view>

#include "base/bytes.h"
#include "runtime/threads/live_results.h"

namespace hbarm {

struct CyclePlan {
  bool hasPattern() const { return pattern[0] != '\0'; }

  /// Repeats the pattern; without one, counts from 0.
  void fill(MutableBytes data) const {
    const std::string_view text = pattern.data();
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(text.empty() ? i : text[i % text.size()]);
  }

  uint32_t cycles = 1;
  bool stopOnError = false;
  bool infinite = false;
  std::array<char, RM_DIAG_PATTERN_SIZE + 1> pattern{};
};

/// Counts a test's cycles. An infinite test is one whose count starts again at 100,000, and so never reaches a plan of
/// that many or more.
class CycleCounter {
 public:
  /// `testType` is only for the line that is logged at each new start.
  CycleCounter(const char* procedure, const CyclePlan& plan, rm_diag_results& results,
               std::optional<int> testType = std::nullopt)
      : procedure_(procedure), plan_(plan), results_(results), testType_(testType) {}

  bool more() const { return current_ < plan_.cycles && !cancelRequested(results_); }
  uint32_t current() const { return current_; }
  void advance();

 private:
  const char* procedure_;
  const CyclePlan& plan_;
  rm_diag_results& results_;
  std::optional<int> testType_;
  uint32_t current_ = 0;
  uint32_t laps_ = 0;
};

}  // namespace hbarm

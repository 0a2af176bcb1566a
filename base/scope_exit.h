#pragma once

#include <utility>

#include "base/namespace.h"

namespace hlk::base {

/// Runs a step when the scope is left, unless it was dismissed.
template <class Step>
class ScopeExit {
 public:
  explicit ScopeExit(Step step) : step_(std::move(step)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() {
    if (armed_) step_();
  }

  void dismiss() { armed_ = false; }

 private:
  Step step_;
  bool armed_ = true;
};

}  // namespace hlk::base

// Callers copy a test's results while it runs, and cancel it through the same record. So a procedure writes every field
// through `live`. It may read any field but the state plainly, as nobody else writes those.
#pragma once

#include <hbarm/diag_results.h>

#include <atomic>

namespace hbarm {

template <class Field>
std::atomic_ref<Field> live(Field& field) {
  return std::atomic_ref<Field>(field);
}

inline bool cancelRequested(rm_diag_results& results) { return live(results.DiagState) == RM_DIAG_STATE_CANCELING; }

/// Replaces the state with what `next` makes of it, without losing a change by another thread.
template <class Next>
void changeState(rm_diag_results& results, Next next) {
  uint32_t state = live(results.DiagState);
  while (!live(results.DiagState).compare_exchange_weak(state, next(state))) {
  }
}

/// A cancel that has just arrived stays.
inline void enterState(rm_diag_results& results, uint32_t state) {
  changeState(results, [state](uint32_t old) { return old == RM_DIAG_STATE_CANCELING ? old : state; });
}

/// The state is read first: when it says that the test has ended, the rest is final.
inline rm_diag_results snapshotOf(rm_diag_results& results) {
  using R = rm_diag_results;
  R copy{};
  for (uint32_t R::*field :
       {&R::DiagState, &R::DiagTest, &R::NumCycles, &R::ComplCycles, &R::TimeToExecute, &R::DiagStatus, &R::AddlErrInfo,
        &R::CycleErrors, &R::XmitErrors, &R::RecvErrors, &R::DataMiscompares}) {
    copy.*field = live(results.*field);
  }
  copy.TrunkLink = live(results.TrunkLink);
  return copy;
}

}  // namespace hbarm

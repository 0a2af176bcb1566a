// Runs an operation again and again on fresh hardware, each time with another of its calls failing.
//
// A run without a fault shows which calls the operation makes and in which state it leaves the hardware. That state is
// the measure for all the others: a run that reports success must have reached it, and so must the next call after any.
// No run may keep a lock, a handle or a descriptor; memory is left to the sanitizer's check at the end of the process.
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace test {

/// What an operation meets.
struct Hardware {
  /// Plugs adapters into an empty host, and controllers into an empty property tree.
  std::function<void()> build;
  /// The provider's calls fail, and not those to the driver.
  bool converged = false;
};

/// Pieces of the hardware's state, each by a part of its name.
using Pieces = std::vector<std::string>;

/// Where an operation departs from the rules, and is meant to.
struct Expected {
  /// A success may leave these otherwise, as the step that sets them is allowed to fail.
  Pieces ignored;
  /// The same, and the next call does not make up for it.
  Pieces lasting;
  /// What a failed read has cached holds until the library is started again.
  bool untilRestart = false;
};

/// An operation adds to this what it has read. Only that of a call without a fault is compared.
using Answer = std::string;

struct Operation {
  std::string name;
  Hardware hardware;
  std::function<RM_STATUS(Answer&)> run;
  /// Runs without faults once the library has started.
  std::function<void()> prepare;
  /// Must hold after any run, whatever it reported.
  std::function<bool()> invariant;
  Expected expected;
};

inline void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.name; }

/// Reports each breach as a test failure.
void sweep(const Operation& operation);

}  // namespace test

// The simulated provider of the property tree, as a test sees it: the tree, what it was asked, and how it is to fail.
//
// It starts with a live controller, "Melvant0", and a dead one, "Melvant1"; hardware.h tells what they hold.
#pragma once

#include <optional>

#include "sim/driver/driver.h"
#include "sim/zari/node.h"

namespace sim::zari {

enum class Operation { Init, Exit, Lookup, List, Refresh, Read, Write, Describe, Action };

/// A refresh, write or action as it arrived, whether or not it then failed.
struct Call {
  Operation operation;
  std::string name;
  uint32_t parent;
  Arguments arguments;  ///< A write's text is the first.
};

/// Fails operations before they have any effect.
struct Fault {
  std::optional<Operation> operation;  ///< None: every one.
  std::string name;                    ///< Of the node, or of the class that is listed. Empty: any.
  uint32_t status = kFailed;           ///< With 0 the operation runs, and only its last status is replaced.
  uint32_t code = 1;
  std::string text = "Injected fault";
  bool lastStatusUnreadable = false;
  size_t after = 0;  ///< So many matching operations pass first.
  size_t times = kAlways;
  std::function<bool(Operation, std::string_view name)> when;  ///< Narrows the match further.
};

class Provider {
 public:
  Provider();

  void fail(Fault fault);
  void clearFaults();

  std::vector<Call> calls();
  /// The arguments of each write or action on a node of this name, without the empty ones at the end.
  std::vector<std::vector<std::string>> sentTo(std::string_view name);
  std::vector<std::string> callNames();
  void forgetCalls();

  /// Runs one operation on a node of this name with the host locked, unless a fault is due, and keeps the thread's
  /// last status. Returns the provider's status.
  uint32_t serve(Operation operation, std::string_view name, const std::function<Answer()>& run);
  void record(Call call) { calls_.push_back(std::move(call)); }

  /// Take the host's lock to touch it while other threads are at work.
  Node root;

 private:
  std::vector<Fault> faults_;
  std::vector<Call> calls_;
};

Provider& provider();

/// The node at a path from the root: "Melvant0/NICPhysicalHBA0/PCI".
inline Node& nodeAt(std::string_view path) { return provider().root[path]; }

}  // namespace sim::zari

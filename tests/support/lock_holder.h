// A process that holds a lock of the libraries and stops, as one does under a debugger or after Ctrl-Z.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "support/child_process.h"

namespace test {

/// Returns once the child holds `lock` (created if need be) and has stopped. It holds it until it is killed.
std::unique_ptr<ChildProcess> holdStopped(const std::string& lock);

/// Runs `call` on a thread of its own. False when it has not come back within kInTime of real time; it then stays
/// behind, so let the process end soon after.
bool returnsInTime(std::function<void()> call);

}  // namespace test

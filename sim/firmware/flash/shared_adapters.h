// Every process of a host meets the same adapters, and so does every process of a simulated host. What a port keeps
// (the names in use, the volatile and the stored names, its regions, whether it is online) lives in one of the
// simulated host's files, so a kept root keeps it too.
#pragma once

namespace sim {

/// On taking the host's lock: holds the adapters against other processes, and takes what they have written since.
void meetSharedAdapters();

/// On letting the host's lock go: writes what this process has changed, and lets the other processes in.
void leaveSharedAdapters();

}  // namespace sim

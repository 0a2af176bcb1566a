// Adapters outlive a process, but the simulator lives inside one. These two carry what the ports keep (regions,
// volatile names and the names in use) to the next process on the same simulated host, through one of its files.
#pragma once

namespace sim {

void retainAdapterState();

/// For a host with the same adapters. Does nothing when no state was retained.
void recallAdapterState();

}  // namespace sim

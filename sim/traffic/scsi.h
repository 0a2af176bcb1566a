// The fabric's LUNs as SCSI devices.
#pragma once

#include <map>
#include <optional>
#include <tuple>

#include "sim/adapter.h"

namespace sim {

/// A LUN's eight bytes as they travel, read as one big-endian number.
constexpr uint64_t lunAddress(uint32_t number) { return uint64_t{number} << 48; }

struct ScsiReply {
  Data data;
  Data sense;  ///< Not empty: a check condition.
};

/// None when the port cannot reach the target.
std::optional<ScsiReply> runScsi(Port& port, Wwn target, uint64_t lun, Data cdb, const Data& written = {});

/// On the host: what the LUNs hold, and how they misbehave.
struct Storage {
  /// By target and LUN number: so many of the next commands end in a unit attention.
  std::map<std::pair<Wwn, uint32_t>, size_t> unitAttentions;
  std::map<std::tuple<Wwn, uint32_t, uint64_t>, Data> blocks;
};

}  // namespace sim

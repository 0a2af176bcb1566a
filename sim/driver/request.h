// What a topic of the simulated driver needs in order to serve its callbacks.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "sim/host.h"

namespace sim {

/// What the driver puts into header word 44.
using Status = uint32_t;
inline constexpr Status kDone = 0;
inline constexpr Status kNoSuchBoard = 0x0BAD0001;
inline constexpr Status kMalformedRequest = 0x0BAD0002;
inline constexpr Status kNoSuchRemotePort = 0x0BAD0003;
inline constexpr Status kNotServed = 0x0BAD0005;
inline constexpr Status kOutOfRange = 0x0BAD005D;

/// The driver's copy of one invocation. Only what the table marks as coming out goes back to the caller.
struct Request {
  /// A header word, by its byte offset.
  uint32_t word(size_t offset) const { return header.le32(offset); }
  void setWord(size_t offset, uint32_t value) const { header.setLe32(offset, value); }

  Memory header;
  std::vector<Memory> buffers;  ///< The parameters behind the header; a vector parameter is its data.
};

/// Serves a callback for the port that the header names, with the host locked.
using PortHandler = Status (*)(Port& port, const Request& request);
/// Serves a callback that names no board.
using HostHandler = Status (*)(const Request& request);

/// A topic's file ends with one of these, which hands its callbacks to the driver:
///   const Serves kCallbacks{{124, listParameters}, {125, setParameter}};
struct Serves {
  struct Entry {
    Entry(uint64_t id, PortHandler handler) : id(id), forPort(handler) {}
    Entry(uint64_t id, HostHandler handler) : id(id), forHost(handler) {}

    uint64_t id;
    PortHandler forPort = nullptr;
    HostHandler forHost = nullptr;
  };

  Serves(std::initializer_list<Entry> entries);
};

}  // namespace sim

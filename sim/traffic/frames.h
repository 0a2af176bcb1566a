// Generic-services (CT) and link-services (ELS) exchanges. Frames are in network byte order.
#pragma once

#include <map>
#include <optional>
#include <set>

#include "sim/adapter.h"

namespace sim {

inline constexpr uint32_t kManagementServer = 0xFFFFFA;
inline constexpr uint32_t kDirectoryServer = 0xFFFFFC;
inline constexpr uint32_t kLoginServer = 0xFFFFFE;

/// Gives the whole response to a request, which begins with its 16-byte preamble.
using CtHandler = Data (*)(Port& port, Memory request);

/// A fabric service's file ends with one of these. A command that nobody serves is rejected.
struct ServesCt {
  struct Entry {
    uint32_t address;
    uint16_t command;
    CtHandler handler;
  };
  ServesCt(std::initializer_list<Entry> entries);
};

Data ctAccept(Memory request, const Data& payload);
Data ctReject(Memory request, uint8_t reason, uint8_t explanation = 0);

/// None while the port's link is down.
std::optional<Data> exchangeCt(Port& port, uint32_t address, Memory request);

/// The management requests that other ports have sent to a port, by tag.
struct IncomingRequests {
  std::set<uint32_t> unanswered;
  std::map<uint32_t, Data> responses;
};

/// On the host: how the remote ports answer ECHO.
struct Echoes {
  std::map<Wwn, uint8_t> rejectReasons;
  size_t damaged = 0;  ///< So many of the next replies come back with a byte changed.
};

}  // namespace sim

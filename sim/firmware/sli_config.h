// The SLI_CONFIG mailbox: one dispatcher by subsystem and opcode for all three forms.
#pragma once

#include "sim/firmware/mailbox.h"

namespace sim {

/// Bytes 4 and 5 of a response. A refusal makes a plain mailbox fail with kMailboxFailed; a mailbox with outside data
/// completes, since the library would otherwise not see the response.
struct SliStatus {
  bool ok() const { return status == 0; }

  uint8_t status = 0;
  uint8_t additional = 0;
};

inline constexpr SliStatus kSliDone{};
inline constexpr SliStatus kSliUnknownCommand{2, 0x1E};
inline constexpr SliStatus kSliBadRequest{1, 0x02};
inline constexpr SliStatus kSliAlreadySet{1, 0x67};
inline constexpr SliStatus kSliInProgress{0x7E, 0};

inline constexpr uint8_t kCommonSubsystem = 1;
inline constexpr uint8_t kFcoeSubsystem = 12;
inline constexpr uint8_t kVendorSubsystem = 0x13;

/// Offsets count from the request header, so a body begins at 16. The response overwrites the request.
struct SliRequest {
  /// Announces a response body of `length` bytes, of the `actual` that there would be.
  void respond(uint32_t length, std::optional<uint32_t> actual = {}) const {
    payload.setLe32(8, length);
    payload.setLe32(12, actual.value_or(length));
  }

  Memory payload;
  Memory hostBuffer;  ///< Empty unless an embedded request has one.
  uint32_t length;    ///< These two are kept from the request header.
  uint8_t version;
};

using SliHandler = SliStatus (*)(Port& port, const SliRequest& request);

/// A topic's file ends with one of these:
///   const ServesSliConfig kCommands{{kCommonSubsystem, 0x42, getBootConfig}};
struct ServesSliConfig {
  struct Entry {
    uint8_t subsystem;
    uint8_t opcode;
    SliHandler handler;
  };

  ServesSliConfig(std::initializer_list<Entry> entries);
};

/// Refuses commands without running them.
struct SliFault {
  uint8_t subsystem = kCommonSubsystem;
  uint8_t opcode = 0;
  SliStatus status{1, 0};
  size_t after = 0;  ///< So many matching requests pass first.
  size_t times = kAlways;
  std::function<bool(const SliRequest&)> when;  ///< Narrows the match further.
};

/// A port's SLI_CONFIG commands as a test sees them: `port.part<SliConfig>()`.
class SliConfig {
 public:
  using Hook = std::function<void(const SliRequest&)>;

  void refuse(SliFault fault);
  /// Runs after each such command was served, and may tamper with the response.
  void after(uint8_t opcode, Hook hook, uint8_t subsystem = kCommonSubsystem);
  void clearFaults();

  /// The payloads as they arrived, kept while the driver is recording.
  std::vector<Data> received(uint8_t opcode, uint8_t subsystem = kCommonSubsystem);
  void forget();

  SliStatus deliver(Port& port, const SliRequest& request);

 private:
  using Key = std::pair<uint8_t, uint8_t>;

  std::vector<SliFault> faults_;
  std::multimap<Key, Hook> hooks_;
  std::map<Key, std::vector<Data>> received_;
};

}  // namespace sim

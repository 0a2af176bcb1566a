// Kettor, the FCoE ASIC of a Sabrel adapter. Its channel n belongs to the adapter's port n.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sim/adapter.h"

namespace sim {

/// 0xFE05: two SLI-3 ports behind the ASIC.
inline AdapterModel sabrel() {
  AdapterModel model = olderAdapter(0xFE05);
  model.portCount = 2;
  return model;
}

struct KettorLog {
  /// Overwrites the oldest entry once the ring is full.
  void write(const std::string& line) {
    entries[head] = line;
    head = static_cast<uint16_t>((head + 1u) % entries.size());
  }

  uint16_t id;
  std::string name;
  std::vector<std::string> entries;
  uint16_t entrySize = 24;
  uint16_t head = 0;
};

struct Kettor {
  struct Settings {
    uint32_t pauseType = 1;
    uint32_t priority = 3;
    uint32_t fcoeCos = 3;
    uint32_t uifPortType = 0;
  };

  struct Channel {
    Settings stored;
    Settings running;  ///< A reset brings the stored ones here.
    uint32_t pfcFlag = 0;
    Data etsGroups{2, 0, 0, 0, 0xF7, 0x08, 0, 0, 0, 0, 0, 0, 50, 50, 0, 0, 0, 0, 0, 0};
    uint32_t fipMode = 0;
    Data fipFields = Data(22);
    std::vector<Data> forwarders;  ///< 44 bytes each.
  };

  /// The codes of the requests so far.
  std::vector<uint32_t> codes() {
    std::vector<uint32_t> all;
    for (Data& request : requests) all.push_back(Memory(request).le32(0));
    return all;
  }

  bool maintenance = false;
  bool golden = false;
  std::array<uint8_t, 4> version{7, 'a', 1, 2};
  std::array<Channel, 2> channels;
  uint32_t storedFcoeFormat = 0;
  uint32_t runningFcoeFormat = 0;
  Data firmware;
  uint32_t firmwareType = 0;
  std::map<uint32_t, uint32_t> memory;
  Data fru = Data(20);
  std::map<uint32_t, uint32_t> loopback;
  std::vector<KettorLog> logs{{4, "events", std::vector<std::string>(3)}, {9, "fip", std::vector<std::string>(4)}};
  KettorLog panicLog{0, "", std::vector<std::string>(2)};
  Data transceiverPages = Data(512);

  std::vector<Data> requests;
  std::map<uint32_t, size_t> refusals;           ///< How many more times a command, by its code, is refused.
  std::function<bool(uint32_t code)> losesWhen;  ///< True: the command is not delivered.
};

}  // namespace sim

// What raw access reaches on a port: PCI configuration space, memory, control registers and the reset line.
#pragma once

#include <array>
#include <map>

#include "sim/adapter.h"
#include "sim/seeds.h"

namespace sim {

/// Starts with the adapter's ids, the capabilities 1, 3, 5, 0x10 and 0x11 and the extended capabilities 1 and 4.
struct PciSpace {
  using Owner = Port;
  explicit PciSpace(Port& port);

  static constexpr size_t kExpressCapability = 0x70;

  Memory memory() { return bytes; }

  Data bytes = Data(4096);
};

/// The address space of an adapter before SLI-4. What was never written reads as zeros.
class AdapterMemory {
 public:
  using Owner = Port;
  explicit AdapterMemory(Port& port) { Seeds<AdapterMemory>::sow(port, *this); }

  Data read(uint32_t address, size_t size) const;
  void write(uint32_t address, std::span<const uint8_t> bytes);
  uint32_t word(uint32_t address) const;
  void setWord(uint32_t address, uint32_t value);

 private:
  static constexpr size_t kPageSize = 4096;

  std::map<size_t, std::array<uint8_t, kPageSize>> pages_;
};

struct ControlRegisters {
  static constexpr uint32_t kHostStatus = 8;
  static constexpr uint32_t kMailboxReady = 1u << 22;
  static constexpr uint32_t kFirmwareReady = 1u << 23;

  std::map<uint32_t, uint32_t> values{{kHostStatus, kMailboxReady | kFirmwareReady}};
};

/// The modes of the resets that a port has had.
struct Resets {
  std::vector<uint32_t> modes;
};

/// On the host: what the driver says of itself.
struct DriverRevision {
  bool resetsAllFirmware = true;
};

/// Brings the port back online and runs every topic's step.
void reset(Port& port, uint32_t mode);

/// A topic whose state a reset changes has one of these in its file.
struct RunsAtReset {
  explicit RunsAtReset(void (*step)(Port& port, uint32_t mode));
};

}  // namespace sim

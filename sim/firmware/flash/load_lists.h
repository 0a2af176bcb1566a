// The programs in the flash and the RAM of an adapter before SLI-4, and the chains in adapter memory that list them.
#pragma once

#include "sim/firmware/hardware.h"

namespace sim {

struct Program {
  uint8_t type() const { return static_cast<uint8_t>(id >> 24); }

  uint32_t id = 0;  ///< The first word of the program id; 0 makes a free entry.
  uint32_t idTail = 0;
  std::string description;
  bool longHeader = false;
  Data image;  ///< As adapter memory is to show it. Empty: one is made up around the description.
};

/// `port.part<LoadLists>()`. The flash starts with a test program, functional firmware, the SLI-2 and SLI-3 overlays
/// and a boot BIOS, and region 4 names all but the first.
class LoadLists {
 public:
  explicit LoadLists(Port& port);

  const std::vector<Program>& flash() const { return flash_; }
  /// The first words of their ids.
  std::vector<uint32_t> flashIds() const;

  // Each of these lays the chains out afresh.
  void setFlash(std::vector<Program> programs);
  void setRam(std::vector<Program> programs);
  /// Takes the place of a program with the same id.
  void add(Program program);
  /// False when there is no such program.
  bool remove(uint32_t id);

  void layOut(AdapterMemory& memory) const;

  /// Where the entries of the flash chain lie, for a story that damages it.
  static constexpr uint32_t flashEntryAt(uint32_t index) { return 0x8000 + 24 * index; }

 private:
  Port& port_;
  std::vector<Program> flash_;
  std::vector<Program> ram_;
};

}  // namespace sim

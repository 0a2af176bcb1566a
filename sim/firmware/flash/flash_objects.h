// The flash file system of an SLI-4 adapter.
#pragma once

#include "sim/firmware/sli_config.h"
#include "sim/seeds.h"

namespace sim {

inline constexpr SliStatus kNoSuchObject{1, 0xA0};

/// The objects as one port sees them: `port.part<FlashObjects>()`. A directory is what the names in it begin with.
struct FlashObjects {
  using Owner = Port;
  explicit FlashObjects(Port& port) { Seeds<FlashObjects>::sow(port, *this); }

  bool has(const std::string& name) const { return objects.contains(name); }
  /// Throws when there is none of that name.
  Data& operator[](const std::string& name) { return objects.at(name); }

  std::map<std::string, Data> objects;
  /// Directories that exist even while they are empty.
  std::vector<std::string> directories{"/", "/cfg", "/dbg", "/vpd", "/xrom"};

  /// What the last piece of a write is answered with.
  uint8_t changeStatus = 0;
  bool csf = false;

  /// The pieces of the write that is under way. The object is replaced only when the last has come.
  Data incoming;
};

/// An object whose last piece has come.
struct WrittenObject {
  Data contents;
  bool commit;
  bool hostCanResetPci;
  uint8_t changeStatus;  ///< These two go into the response.
  bool csf;
};

/// Lets a topic judge an object before it is stored, and act on it. A refusal keeps the old one.
///   const TakesObject kFirmware("/prg", takeFirmware);
struct TakesObject {
  TakesObject(const std::string& name, SliStatus (*take)(Port& port, WrittenObject& object));
};

/// Lets a topic put something in the place of an object that a request has deleted.
struct RunsAtDelete {
  RunsAtDelete(const std::string& name, void (*step)(Port& port));
};

}  // namespace sim

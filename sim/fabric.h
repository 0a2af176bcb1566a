#pragma once

#include <string>
#include <vector>

#include "sim/memory.h"

namespace sim {

struct Lun {
  uint32_t number = 0;
  uint8_t deviceType = 0;  ///< SCSI's peripheral type: 0 a disk, 1 a tape.
  uint64_t blocks = 0x200000;
  uint32_t blockSize = 512;
};

struct RemotePort {
  Wwn wwpn = 0;
  Wwn wwnn = 0;
  uint32_t fcId = 0;
  std::string symbolicName;
  std::vector<Lun> luns;
};

/// One switch. Every port whose link is up sees all of its remote ports. It starts with two arrays and a tape.
struct Fabric {
  Fabric();

  RemotePort* byWwpn(Wwn wwpn);
  RemotePort* byWwnn(Wwn wwnn);
  RemotePort* byFcId(uint32_t fcId);

  /// Tells the drivers that `remotePorts` has changed, which makes their walks over it stale.
  void announceChange() { ++generation; }

  Wwn name = 0x1000025357000001;
  std::vector<RemotePort> remotePorts;
  uint32_t generation = 1;
};

}  // namespace sim

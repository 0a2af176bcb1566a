// The HBA API vendor library of the simulated host. It shows each port as an adapter of its own.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "sim/host.h"
#include "sim/snia.h"

// This header needs the standard's, which sim/snia.h brings.
#include <vendorhbaapi.h>

namespace sim {

class VendorLibrary {
 public:
  /// Makes an entry point, named as in the standard ("HBA_GetPortStatistics"), answer `status` and do nothing else:
  /// `times` times, after `after` calls that go through. For "HBA_OpenAdapter" any status refuses the open.
  void fail(const std::string& entryPoint, HBA_STATUS status, size_t times = 1, size_t after = 0);
  void clearFaults();

  /// How often an entry point was called.
  size_t calls(const std::string& entryPoint);
  size_t openHandles();

  /// The ports in the order in which they are listed.
  std::vector<Port*> listing() const;

  /// Counts the call, and serves it with the host locked unless a fault or the handle says otherwise.
  HBA_STATUS serve(const char* entryPoint, HBA_HANDLE handle, const std::function<HBA_STATUS(Port&)>& answer);
  HBA_HANDLE open(const std::string& adapterName);
  void close(HBA_HANDLE handle);

  bool listsInReverse = false;
  /// Is asked about every call that has no script; true makes it answer HBA_STATUS_ERROR.
  std::function<bool(const std::string& entryPoint)> failsWhen;
  size_t requests = 0;  ///< Calls on an open adapter. Each stands for a request to the driver, and takes as long.

 private:
  struct Script {
    HBA_STATUS status;
    size_t times;
    size_t after;
  };

  HBA_STATUS enter(const std::string& entryPoint);

  std::map<std::string, Script> scripts_;
  std::map<std::string, size_t> calls_;
  std::map<HBA_HANDLE, size_t> opens_;
};

VendorLibrary& vendorLibrary();

/// `port.part<StoredBindings>()`: what the vendor library keeps for the next start.
struct StoredBindings {
  std::vector<HBA_FCPBINDINGENTRY2> entries;
};

/// The entry points that libHBAAPI is given. Each topic's file fills in its own with a ProvidesEntryPoints.
HBA_ENTRYPOINTSV2& entryPoints();

struct ProvidesEntryPoints {
  explicit ProvidesEntryPoints(void (*fill)(HBA_ENTRYPOINTSV2&)) { fill(entryPoints()); }
};

}  // namespace sim

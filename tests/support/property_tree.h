// The simulated property tree, for the programs that link it (WORKING zari).
#pragma once

#include "sim/zari/hardware.h"
#include "sim/zari/provider.h"

namespace test {

namespace zari = sim::zari;

/// Mixed into a fixture: the provider, and the nodes of its live controller.
struct WithPropertyTree {
  /// Makes an action, or else an operation, on nodes of this name fail with a last-status code.
  void refuse(const std::string& name, uint32_t code, zari::Operation operation = zari::Operation::Action) {
    provider.fail({.operation = operation, .name = name, .code = code});
  }
  /// The same as a busy provider does, which has no code for it.
  void makeBusy(const std::string& name, zari::Operation operation = zari::Operation::Action) {
    provider.fail({.operation = operation, .name = name, .status = zari::kBusy, .code = 0});
  }

  zari::Provider& provider = zari::provider();
  zari::Node& controller = zari::nodeAt("Melvant0");
  zari::Node& cnaPort = controller["PortDiscoveryAndConfiguration0"];
  zari::Node& nic = controller["NICPhysicalHBA0"];
  zari::Node& iscsi = controller["iSCSIPhysicalHBA0"];
  zari::Node& logicalHba = iscsi["LogicalHBA0"];
  zari::Node& target = iscsi["Target0"];
};

}  // namespace test

// What the simulated property tree holds for a converged controller.
//
//   Melvant<n>                                 serial number "VK27000000" + n
//     PortDiscoveryAndConfiguration0, 1        with four channels each
//     NICPhysicalHBA0, NICPhysicalHBA2         on ports 0 and 1, PCI functions 0 and 1; the first has 3 virtual
//     functions iSCSIPhysicalHBA0                        on port 0, PCI function 2; has LogicalHBA0 and Target0
//
// The MAC address of PCI function f of controller n is 02-56-4b-c<n>-00-<f>.
#pragma once

#include "sim/zari/node.h"

namespace sim::zari {

struct ControllerModel {
  std::string modelNumber = "VKC1102";
  std::string description = "Melvant 3 converged network adapter";
  uint16_t nicDeviceId = 0x0710;
  uint16_t iscsiDeviceId = 0x0712;
  bool dead = false;
};

Node& addController(Node& root, const ControllerModel& model = {});

/// Where a function sits.
struct Place {
  uint32_t controller;
  uint32_t port;
  uint32_t pciFunction;
};

/// `group` tells a virtual function from the physical one, which has 0.
std::string macOf(const Place& place, uint32_t group = 0);

// The parts of a controller, for a story that needs more of them.
Node& addPort(Node& controller, const Place& place);
Node& addNic(Node& controller, uint32_t instance, const Place& place, const ControllerModel& model = {});
Node& addIscsi(Node& controller, const Place& place, const ControllerModel& model = {});
Node& addTarget(Node& iscsi, const std::string& name, const std::string& address, const std::string& port = "3260");
Node& addSendTargetPortal(Node& discovery, const std::string& address, const std::string& port = "3260");
Node& addChannel(Node& channelManagement, const Place& place, const std::string& type);
Node& addLogModule(Node& extFatData, const std::string& name);

/// Splits bytes, in hexadecimal, over the properties `prefix`0 to `prefix`<pieces - 1>.
void setPieces(Node& object, const std::string& prefix, size_t pieces, const Data& bytes);
/// The vital product data that a controller and its functions start with.
Data vitalProductData(const ControllerModel& model, uint32_t controller);

// What the builders above share.
std::string serialNumberOf(uint32_t controller);
void addFunctionBasics(Node& function, const Place& place, const ControllerModel& model, bool iscsi);
void addVnic(Node& owner);
void addDcb(Node& port);
void addLinkReconfiguration(Node& owner);
void addProfileManagement(Node& controller, uint32_t number);

}  // namespace sim::zari

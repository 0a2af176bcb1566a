// Unlike the rest of the simulator this stands in for a piece of the library, and so is written against its classes. It
// supplies what they leave to an enumeration: the identity of NIC functions, and the properties of ports.
#include "cna/manager/enumeration.h"

#include <hbarm/mal/controller.h>
#include <hbarm/mal/enumerations.h>
#include <hbarm/mal/nic.h>
#include <hbarm/mal/port.h>

#include "mal/client/node.h"

namespace hbarm {
namespace {

HBA_NAME parseWwn(std::string_view text) {
  HBA_NAME name{};
  for (uint8_t& byte : name.wwn) byte = leadingNumber<uint8_t>(nextToken(text, ":"), 16).value_or(0);
  return name;
}

class TreePort : public CnaPort {
 public:
  using CnaPort::CnaPort;

  RM_STATUS GetProps() override {
    MAL_PORT_PHYS_PROPERTIES read{};
    if (const RM_STATUS status = MAL_GetGroup_PortDiscoveryAndConfiguration(PortTag, &read)) return status;
    PortNumber = static_cast<int32_t>(read.PortNumber);
    PortName = read.PortName;
    PortNameNumber = leadingNumber<int32_t>(PortName).value_or(PortNumber);
    PortState = read.PortState;
    PhysicalLinkStatus = textOf(read.PhysicalLinkStatus) == "Up" ? RM_CNA_LINK_UP : RM_CNA_LINK_DOWN;
    InterfaceType = read.InterfaceType;
    copperPhy = InterfaceType.starts_with("BASET");
    numbers.at(RM_ATTR_PHY_TYPE) = read.PHYType;
    fcoeLinkSpeed = read.FCoELinkSpeed;
    // The tree has the factory name; once the function is found, the port goes by the name in use.
    if (fcoeCount == 0) FCoEWWPN = parseWwn(read.FCoEWWPN);

    MAL_PHY_PORT_SPEED_SETTINGS speeds{};
    if (MAL_GetPhyPortSpeedSettings(PortTag, &speeds) == RM_STATUS_OK) {
      texts.at(RM_ATTR_AUTONEG_SPEEDS) = speeds.ANSpeedsSupported;
      texts.at(RM_ATTR_FORCEABLE_SPEEDS) = speeds.ForceSpeedsSupported;
      texts.at(RM_ATTR_FORCED_LINK_SPEED) = speeds.ConfiguredSpeed;
      numbers.at(RM_ATTR_SPEED_MODE) = speeds.Mode;
      numbers.at(RM_ATTR_CABLE_LENGTH) = static_cast<uint32_t>(speeds.DACCableLength);
    }
    return RM_STATUS_OK;
  }

  RM_STATUS UpdatePhysicalLinkStatus() override { return GetProps(); }
};

class TreeNic : public NIC {
 public:
  using NIC::NIC;

  RM_STATUS GetProps(bool /*full*/) override {
    MAL_NIC_PHYS_PROPERTIES read{};
    if (const RM_STATUS status = MAL_GetNicPhysicalProperties(FunctionTag, &read)) return status;
    takeNames(read.PermanentMACAddress, read.MACAddress);
    takeIdentity(read.PCI, read.PCIConfigSpace, read.Driver, read.vNIC);
    PortNumber = static_cast<int32_t>(read.PortNumber);
    IfName = read.IfName;
    linkSpeed = spellOutSpeed(read.PortSpeed);
    MinBitsPerSec = read.MinBitsPerSecond;
    MaxBitsPerSec = read.MaxBitsPerSecond;
    MaxMTUSize = read.MaxMTUSize;
    CurrentMTUSize = read.MTUSize;
    SRIOVEnable = read.SRIOVState;
    VEPAState = read.VEPAState;
    RoCE = read.IsRoCEEnabled;
    AvailNetBootTypes = read.NetworkBoot.AvailableNetworkBootMethods;
    NetworkBootType = read.NetworkBoot.NetworkBootMethod;
    NetworkBootState = read.NetworkBoot.NetworkBootState;
    return UpdateLogicalLinkStatus();
  }
};

class TreeAdapter : public CnaAdapter {
 public:
  using CnaAdapter::CnaAdapter;

 private:
  std::unique_ptr<CnaPort> makePort(uint32_t tag) const override { return std::make_unique<TreePort>(tag, log); }
  std::unique_ptr<NIC> makeNic(uint32_t tag) const override { return std::make_unique<TreeNic>(tag, log); }
};

}  // namespace

std::vector<std::unique_ptr<CnaAdapter>> enumerateConvergedAdapters(HBAFeatureLogFile* log, CCvnCNAMgmt* manager) {
  std::vector<std::unique_ptr<CnaAdapter>> adapters;
  mal::TagList controllers;
  if (MAL_EnumerateMelvants(&controllers.count, controllers.list) != RM_STATUS_OK) return adapters;
  for (const MAL_TAG controller : controllers.first()) {
    if (MAL_isControllerAlive(controller) == 0) continue;
    adapters.emplace_back(std::make_unique<TreeAdapter>(controller, log, manager))->GetProps();
  }
  return adapters;
}

}  // namespace hbarm

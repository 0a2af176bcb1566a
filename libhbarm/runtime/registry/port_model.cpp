#include "runtime/registry/port_model.h"

#include <algorithm>
#include <ostream>

#include "runtime/convert.h"

namespace hbarm {

RM_STATUS HbaPort::SetPCIELinkStatusCtlRegs(uint32_t word) {
  linkWidth = "x" + std::to_string(word >> 20 & 0x3F);
  switch (word >> 16 & 0xF) {
    case 1: linkSpeed = "2.5 GHz"; return RM_STATUS_OK;
    case 2: linkSpeed = "5 GHz"; return RM_STATUS_OK;
    default: return RM_STATUS_ERROR;
  }
}

std::ostream& operator<<(std::ostream& out, const HbaPort& port) {
  const auto flags = out.flags();
  const auto line = [&out](const char* label, const auto& value) { out << label << value << '\n'; };
  out << std::dec;
  line("Board           : ", port.board);
  line("Port Number     : ", port.portNumber);
  line("Port Name       : ", port.portName);
  line("Is Init         : ", port.cached);
  out << std::hex;
  line("m_DevId         : ", port.m_DevId);
  line("m_VendorId      : ", port.m_VendorId);
  line("m_SubVendorId   : ", port.m_SubVendorId);
  line("m_SubDeviceId   : ", port.m_SubDeviceId);
  line("m_RevisionId    : ", port.m_RevisionId);
  line("m_drvFeatureList: ", port.m_drvFeatureList.load());
  line("m_drvInfoVer    : ", Convert::toString(port.m_drvInfoVer));
  line("m_drvType       : ", Convert::toString(port.m_drvType));
  line("m_HbaName       : ", wwnText(port.m_HbaName));
  line("m_DefaultWWPN   : ", wwnText(port.m_DefaultWWPN));
  line("OEM platform P  : ", port.oemPlatform);
  line("SLI mode        : ", port.sliMode);
  line("PCI Bus . #     : ", port.pciBus);
  line("PCI Func. #     : ", port.pciDeviceFunction);
  line("VPD Port# (V4)  : ", port.vpdPortNumber);
  line("VPD SN (SN)     : ", port.vpdSerial);
  line("VPD Model (V2)  : ", port.vpdModel);
  line("m_PortType       : ", Convert::toString(static_cast<uint8_t>(port.m_PortType)));
  out.flags(flags);
  return out;
}

bool isMissingSerialNumber(std::string_view serialNumber) {
  constexpr std::string_view kMissing[] = {"", "Not Available", "not available", "na", "NA", "n/a", "N/A"};
  return std::ranges::count(kMissing, serialNumber) != 0;
}

void joinAsicContainer(AsicContainers& containers, AdapterBase& adapter) {
  if (adapter.container != nullptr) return;
  std::unique_ptr<AsicContainerBase>& container = containers[adapter.name];
  if (!container) container = std::make_unique<AsicContainerBase>(adapter.name);
  container->adapters.insert(&adapter);
  adapter.container = container.get();
}

void numberAsics(const AsicContainers& containers) {
  for (const auto& [name, container] : containers) {
    uint32_t number = 0;
    for (AdapterBase* adapter : container->adapters) adapter->asicNumber = ++number;
  }
}

HbaPort& PortModel::add(std::unique_ptr<HbaPort> port) {
  HbaPort& added = *port;
  byBoard[added.board] = std::move(port);
  byWwpn.emplace(added.m_HbaName, &added);
  ports.insert(&added);
  return added;
}

}  // namespace hbarm

#include <hbarm/mal/nic.h>

#include <algorithm>

#include "mal/client/action.h"
#include "mal/client/addresses.h"
#include "mal/function/mac_addresses.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

Node networkBootOf(MAL_TAG nic) { return Node(nic).object("NetworkBootConfiguration"); }

void markUnreadable(std::span<uint8_t> mac) { std::fill(mac.begin(), mac.end(), 0xFF); }

RM_STATUS explainBootRefusal(RM_STATUS failure) { return explain({trustSilence(failure)}, RM_STATUS_ERROR_MAL); }

/// Where a new address is written from: an illegal one fails before the provider is asked anything.
Node takingMac(MAL_TAG nic, uint64_t mac) {
  return Node(nic).require(isNewMacAddress(macBytes(mac)), RM_STATUS_ERROR_ILLEGAL_MAC);
}

}  // namespace

RM_STATUS MAL_GetGroup_NicPhysicalHBA(MAL_TAG nic, MAL_NIC_PHYS_PROPERTIES* properties) {
  const Node node(nic);
  const Node texts = node.texts(
      {MAL_FIELD(properties, IfName), MAL_FIELD(properties, LogicalLinkStatus), MAL_FIELD(properties, PortSpeed)});
  if (!texts && properties->LogicalLinkStatus[0] == '\0') copyText(properties->LogicalLinkStatus, kNoLinkStatus);
  node.ints({MAL_FIELD(properties, PortNumber), MAL_FIELD(properties, MinBitsPerSecond),
             MAL_FIELD(properties, MaxBitsPerSecond), MAL_FIELD(properties, MaxMTUSize),
             MAL_FIELD(properties, MTUSize)})
      .ignore();
  readMacAddresses(node, properties);
  if (!node.macs({MAL_FIELD(properties, FactoryDefaultMACAddress)}))
    markUnreadable(properties->FactoryDefaultMACAddress);
  node.flags({MAL_FIELD(properties, VEPAState), MAL_FIELD(properties, SRIOVState), MAL_FIELD(properties, IsVF),
              MAL_FIELD(properties, IsRoCEEnabled)})
      .ignore();
  return RM_STATUS_OK;
}

RM_STATUS MAL_GetGroup_Cim(MAL_TAG nic, MAL_CIM_INFO* cim) {
  return Node(nic)
      .object("CIM")
      .texts({MAL_FIELD(cim, Capabilities), MAL_FIELD(cim, EnabledCapabilities), MAL_FIELD(cim, LinkTechnology),
              MAL_FIELD(cim, ProtocolIfType)})
      .status();
}

RM_STATUS MAL_GetGroup_NetworkBootConfiguration(MAL_TAG nic, MAL_NETWORK_BOOT_CONFIG* config) {
  RM_STATUS lastFailure = RM_STATUS_OK;
  const auto failed = [&lastFailure](const Node& step) {
    if (!step) lastFailure = step.status();
    return !step;
  };
  const Node found = networkBootOf(nic);
  failed(found);
  // Without the object the rows are tried under the root, and so get their fill values.
  const Node boot(found.tag());
  failed(boot.flags({MAL_FIELD(config, NetworkBootState)}));
  failed(boot.texts({MAL_FIELD(config, AvailableNetworkBootMethods), MAL_FIELD(config, NetworkBootMethod)}));
  if (failed(boot.ints({MAL_FIELD(config, VLANId), MAL_FIELD(config, VLANPriority)})))
    config->VLANId = config->VLANPriority = UINT32_MAX;
  if (failed(boot.macs({MAL_FIELD(config, VolatileMACAddress)}))) markUnreadable(config->VolatileMACAddress);
  return lastFailure;
}

RM_STATUS MAL_GetNicPhysicalProperties(MAL_TAG nic, MAL_NIC_PHYS_PROPERTIES* properties) {
  if (const RM_STATUS status = MAL_GetGroup_NicPhysicalHBA(nic, properties)) return status;
  MAL_GetGroup_Cim(nic, &properties->CIM);
  MAL_GetGroup_Driver(nic, &properties->Driver);
  MAL_GetGroup_PCI(nic, &properties->PCI);
  if (MAL_GetGroup_vNIC(nic, &properties->vNIC) != RM_STATUS_OK) properties->vNIC.vNICEnabled = MAL_OFF;
  MAL_GetGroup_NetworkBootConfiguration(nic, &properties->NetworkBoot);
  MAL_Dump_PciConfigRegion(nic, MAL_DUMP_NIC_PCI_CONFIG, properties->PCIConfigSpace);
  return RM_STATUS_OK;
}

RM_STATUS MAL_GetNicPhysicalPropertiesForDiscovery(MAL_TAG nic, MAL_NIC_PHYS_PROPERTIES* properties) {
  return Node(nic).then(MAL_GetGroup_NicPhysicalHBA, properties).then(MAL_GetGroup_PCI, &properties->PCI).status();
}

RM_STATUS MAL_SetNicPhysicalProperties(MAL_TAG nic, const MAL_NIC_PHYS_SETTINGS* settings) {
  const Node node = Node(nic)
                        .update("MaxBitsPerSecond", settings->MaxBitsPerSecond, decimal)
                        .update({{"SRIOVState", &settings->SRIOVState, kEnabledDisabled},
                                 {"VEPAState", &settings->VEPAState, kEnabledDisabled}});
  if (!isNewMacAddress(settings->MACAddress)) return node.status();
  return node.write("MacAddress", macText(settings->MACAddress)).status();
}

RM_STATUS MAL_SetNetbootParams(MAL_TAG nic, const char* method, uint32_t enable) {
  return Action(networkBootOf(nic), "SetNetworkBoot")
      .run({kEnabledDisabled(enable), method != nullptr ? method : kNotGiven}, explainBootRefusal);
}

RM_STATUS MAL_SetVLANProps(MAL_TAG nic, uint32_t vlanId, uint32_t priority) {
  return Action(networkBootOf(nic), "ConfigureVLAN")
      .run({unsignedDecimal(vlanId), unsignedDecimal(priority)}, explainBootRefusal);
}

RM_STATUS MAL_SetVolatileMACAddress(MAL_TAG nic, uint64_t mac) {
  return takingMac(nic, mac)
      .object("NetworkBootConfiguration")
      .write("VolatileMACAddress", macText(macBytes(mac)))
      .status();
}

RM_STATUS MAL_SetNonVolatileMACAddress(MAL_TAG nic, uint64_t mac) {
  return takingMac(nic, mac).write("PermanentMacAddress", macText(macBytes(mac))).status();
}

// What kind of function a name belongs to, and what its port and adapter can do.
#include <hbarm/mal/channels.h>
#include <hbarm/mal/dcb.h>
#include <hbarm/mal/enumerations.h>
#include <hbarm/mal/nic.h>

#include "cna/fcoe/port.h"
#include "cna/manager/manager.h"
#include "cna/model/adapter.h"
#include "cna/model/cache_lock.h"
#include "cna/port_tags.h"
#include "mal/client/node.h"
#include "runtime/identity/families.h"
#include "runtime/registry/feature_list.h"
#include "runtime/registry/port_queries.h"

namespace hbarm {
namespace {

bool isOfKind(const CnaFunction* function, uint32_t kind) {
  if (function == nullptr) return false;
  const CacheLock lock;
  return function->GetCNAType() == kind;
}

template <class Record>
std::optional<Record> readFrom(MAL_TAG PortTags::*node, HBA_NAME name, RM_STATUS (*read)(MAL_TAG, Record*)) {
  const PortTags tags(name);
  Record record{};
  if (!tags || read(tags.*node, &record) != RM_STATUS_OK) return std::nullopt;
  return record;
}

bool isLinkUp(CnaFunction& function) {
  if (function.GetCNAType() != RM_CNA_TYPE_FCOE) {
    function.GetProps(false);
    return function.LogicalLinkStatus == RM_CNA_LINK_UP;
  }
  HBA_PORTATTRIBUTES attributes{};
  return CVN_CNA_FCOE_GetPortAttributes(function.HbaName, &attributes) == RM_STATUS_OK &&
         attributes.PortState == HBA_PORTSTATE_ONLINE;
}

}  // namespace

bool CCvnCNAMgmt::isiSCSI(HBA_NAME name) const { return isOfKind(GetCnaFunction(name), RM_CNA_TYPE_ISCSI); }
bool CCvnCNAMgmt::isNIC(HBA_NAME name) const { return isOfKind(GetCnaFunction(name), RM_CNA_TYPE_NIC); }
bool CCvnCNAMgmt::isRoCE(HBA_NAME name) const { return isOfKind(GetCnaFunction(name), RM_CNA_TYPE_ROCE); }

bool CCvnCNAMgmt::isFCoE(HBA_NAME name) const {
  if (isOfKind(GetCnaFunction(name), RM_CNA_TYPE_FCOE)) return true;
  if (!gMainFeatureList.IsInit()) {
    const CacheRelease whileDiscovering;
    gMainFeatureList.InitFeatureList();
  }
  const HbaPort* fcPort = gMainFeatureList.GetHbaPortObject(name);
  return fcPort != nullptr && (isMelvantFCoEBoard(fcPort->m_DevId) || isBrevikFCoEBoard(fcPort->m_DevId));
}

bool CCvnCNAMgmt::isDravon(HBA_NAME name) const { return isiSCSI(name) || isFCoE(name) || isNIC(name) || isRoCE(name); }

bool CCvnCNAMgmt::is_NIC_FCoE_Combo(HBA_NAME name) const {
  const CnaPort* port = GetCnaPort(name);
  return port != nullptr && port->nicCount > 0 && port->fcoeCount > 0;
}

bool CCvnCNAMgmt::is_NIC_iSCSI_Combo(HBA_NAME name) const {
  const CnaPort* port = GetCnaPort(name);
  return port != nullptr && port->nicCount > 0 && port->iscsiCount > 0;
}

bool CCvnCNAMgmt::is_NIC_Only_Combo(HBA_NAME name) const {
  const CnaPort* port = GetCnaPort(name);
  return port != nullptr && port->nicCount > 0 && port->iscsiCount == 0 && port->fcoeCount == 0;
}

bool CCvnCNAMgmt::Is1GInterface(HBA_NAME name) const {
  const CnaPort* port = GetCnaPort(name);
  if (port == nullptr) return false;
  const std::string& negotiable = port->texts.at(RM_ATTR_AUTONEG_SPEEDS);
  const std::string& forceable = port->texts.at(RM_ATTR_FORCEABLE_SPEEDS);
  const auto isFast = [](std::string_view speeds) { return contains(speeds, "10Gb") || contains(speeds, "40Gb"); };
  return !(negotiable.empty() && forceable.empty()) && !isFast(negotiable) && !isFast(forceable);
}

bool CCvnCNAMgmt::IsUMCenabled(HBA_NAME name) const {
  const auto info = readFrom(&PortTags::controller, name, MAL_GetChannelMgmtCnaInfo);
  return info && textOf(info->CurrentManagementType) == "UMC";
}

bool CCvnCNAMgmt::IsMultiChannelActive(HBA_NAME name) const {
  const auto info = readFrom(&PortTags::controller, name, MAL_GetChannelMgmtCnaInfo);
  return info && textOf(info->CurrentManagementType) != "N/A";
}

bool CCvnCNAMgmt::IsMultiChannelConfigured(HBA_NAME name) const {
  const bool vellor = is_Vellor(name);
  const auto info =
      readFrom(&PortTags::controller, name, vellor ? MAL_GetChannelMgmtCnaInfoVellor : MAL_GetChannelMgmtCnaInfo);
  return info && textOf(info->ConfiguredManagementType) != (vellor ? "None" : "N/A");
}

bool CCvnCNAMgmt::IsMCSupported(HBA_NAME name) const {
  const auto info = readFrom(&PortTags::controller, name, MAL_GetChannelMgmtCnaInfo);
  return !info || !startsWithIgnoringCase(textOf(info->SupportedMCTypes), "N/A");
}

bool CCvnCNAMgmt::IsOemVpAvailable(HBA_NAME name) const {
  if (!is_Vellor(name)) return false;
  const auto info = readFrom(&PortTags::controller, name, MAL_GetChannelMgmtCnaInfoVellor);
  if (!info) return false;
  for (std::string_view types = textOf(info->SupportedMCTypes); !types.empty();) {
    if (startsWithIgnoringCase(nextToken(types, ","), "OEMVP")) return true;
  }
  return false;
}

bool CCvnCNAMgmt::IsDCBAvailable(HBA_NAME name) const {
  const CnaFunction* function = GetCnaFunction(name);
  const bool candidate = is_Brevik_CNA(name) || is_Vellor(name) ||
                         (function != nullptr && (isQuessaBoard(function->DeviceID) || !is_NIC_Only_Combo(name)));
  if (!candidate || Is1GInterface(name)) return false;
  const auto vars = readFrom(&PortTags::port, name, MAL_GetDcbxPortVars);
  return vars && vars->DCBXState != MAL_UNKNOWN;
}

bool CCvnCNAMgmt::IsETSAvailable(HBA_NAME name) const {
  const auto groups = readFrom(&PortTags::port, name, MAL_GetPGProperties);
  return groups && groups->Oper.OperationalMode != MAL_UNKNOWN;
}

bool CCvnCNAMgmt::IsQCNAvailable(HBA_NAME name) const {
  const auto qcn = readFrom(&PortTags::port, name, MAL_GetQCNProperties);
  return qcn && qcn->Oper.OperationalMode != MAL_UNKNOWN;
}

bool CCvnCNAMgmt::IsPortRemoveAvailable(HBA_NAME name) const {
  const PortTags tags(name);
  mal::TagList ports;
  if (!tags || MAL_EnumeratePMPorts(tags.controller, "ConfiguredProfile", &ports.count, ports.list) != RM_STATUS_OK) {
    return false;
  }
  // The first port can never be removed.
  for (uint32_t i = 1; i < ports.first().size(); ++i) {
    char protocols[35]{};
    if (mal::Node(ports.list[i]).object("Function0").read("AvailableProtocols", protocols) &&
        contains(textOf(protocols), "None")) {
      return true;
    }
  }
  return false;
}

bool CCvnCNAMgmt::IsLinkReconfigAvailable(HBA_NAME name) const {
  const PortTags tags(name);
  return tags && mal::Instances(mal::Node(tags.controller).object("LinkReconfiguration"), "LinkConfig").size() > 0;
}

bool CCvnCNAMgmt::IsAdapterSRIOVEnabled(HBA_NAME name) const {
  uint32_t controller = 0, function = 0, logical = 0, index = 0;
  mal::TagList nics;
  if (GetTags(name, &controller, &function, &logical, &index) != RM_STATUS_OK ||
      MAL_EnumerateHbas(controller, MAL_GID_NicPhysicalHBA, &nics.count, nics.list) != RM_STATUS_OK) {
    return false;
  }
  for (const MAL_TAG nic : nics.first()) {
    MAL_NIC_PHYS_PROPERTIES properties{};
    if (MAL_GetGroup_NicPhysicalHBA(nic, &properties) == RM_STATUS_OK && properties.SRIOVState == MAL_ON) return true;
  }
  return false;
}

bool CCvnCNAMgmt::isLinkUpOnAnySiblingPortFuncs(HBA_NAME name) const {
  const CnaPort* port = GetCnaPort(name);
  if (port == nullptr) return false;
  for (const CnaFunction* listed : port->functions) {
    CnaFunction* sibling = GetCnaFunction(listed->HbaName);
    if (sibling == nullptr) return false;
    if (isLinkUp(*sibling)) return true;
  }
  return false;
}

}  // namespace hbarm

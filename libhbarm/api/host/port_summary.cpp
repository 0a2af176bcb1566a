// The versioned summary of a local port.
#include <hbarm/local_ports.h>

#include "adapter/identification.h"
#include "api/attributes/builders.h"
#include "api/host/host_names.h"
#include "base/text.h"
#include "config/parameters/parameter_lists.h"
#include "runtime/identity/families.h"
#include "runtime/identity/maker.h"
#include "runtime/identity/vpd_program_types.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/registry/hba_handle.h"
#include "runtime/registry/port_queries.h"

namespace hbarm {
namespace {

constexpr std::string_view kUnknownHost = "UNKNOWN HOST";
constexpr uint16_t kUnknownPosition = 0xFFFF;

/// By version, from 1.
constexpr size_t kRecordSizes[] = {RM_LOCAL_HBA_INFO_V1_SIZE, RM_LOCAL_HBA_INFO_V2_SIZE, RM_LOCAL_HBA_INFO_V3_SIZE,
                                   RM_LOCAL_HBA_INFO_V4_SIZE};
/// The first version that goes by board numbers and knows converged functions.
constexpr uint32_t kVersionWithFlags = 3;

void handOut(RM_LOCAL_HBA_INFO* callers, const RM_LOCAL_HBA_INFO& info, uint32_t version) {
  copyBytes(mutableBytesAt(callers, kRecordSizes[version - 1]), bytesOf(info));
}

std::string_view familyModel(uint32_t type) {
  std::string_view name;
  GetAdapterType(type, name);
  return name;
}

uint32_t flagsOfKind(uint32_t kind) {
  switch (kind) {
    case kPortKindIscsi: return RM_HBA_FLAG_CONVERGED | RM_HBA_FLAG_ISCSI;
    case kPortKindFcoe: return RM_HBA_FLAG_CONVERGED | RM_HBA_FLAG_FCOE;
    case kPortKindNic: return RM_HBA_FLAG_CONVERGED | RM_HBA_FLAG_NIC;
    case kPortKindRoce: return RM_HBA_FLAG_CONVERGED | RM_HBA_FLAG_NIC | RM_HBA_FLAG_ROCE;
    case kPortKindBrevikFc: return RM_HBA_FLAG_BREVIK_FC;
    case kPortKindFennix: return RM_HBA_FLAG_FENNIX;
    default: return 0;
  }
}

uint32_t flagsOf(const ScratchList& list) {
  uint32_t flags = flagsOfKind(list.u32(RM_ATTR_ADAPTER_PORT_KIND).value_or(kPortKindFc));
  if (list.u32(RM_ATTR_PHY_KIND) == RM_PHY_KIND_BASE_T) flags |= RM_HBA_FLAG_BASE_T;
  const auto family = list.u32(RM_ATTR_ADAPTER_FAMILY);
  if (!family) return flags;
  if (isSabrelFamily(*family)) flags |= RM_HBA_FLAG_SABREL;
  const auto& blades = maker::kFlaggedBladeIds;
  if (list.u32(RM_ATTR_SUBSYSTEM_VENDOR_ID) == maker::kFlaggedBladeOem &&
      std::count(blades.begin(), blades.end(), list.u32(RM_ATTR_SUBSYSTEM_ID)) != 0) {
    flags |= RM_HBA_FLAG_OEM_BLADE;
  }
  return flags;
}

/// What every kind of port has.
void fillIdentity(RM_LOCAL_HBA_INFO& info, const ScratchList& list) {
  const std::string_view hostName = list.text(RM_ATTR_HOST_NAME);
  copyText(info.hostName, hostName.empty() ? kUnknownHost : hostName);
  copyText(info.manufacturer, list.text(RM_ATTR_MANUFACTURER));
  if (const auto family = list.u32(RM_ATTR_ADAPTER_FAMILY)) info.type = *family | RM_HBA_TYPE_LOCAL;
  fillText(info.serialNumber, list.text(RM_ATTR_SERIAL_NUMBER));
  info.portNumber = static_cast<uint16_t>(list.u32(RM_ATTR_DISPLAYED_PORT_NUMBER).value_or(0));
  info.pciFunction = static_cast<uint16_t>(list.u32(RM_ATTR_PCI_FUNCTION).value_or(kUnknownPosition));
}

void fillBoard(RM_LOCAL_HBA_INFO& info, const ScratchList& list) {
  info.fabricName = list.name(RM_ATTR_ADAPTER_FABRIC_NAME);
  info.nodeName = list.name(RM_ATTR_ADAPTER_NODE_WWN);
  for (const std::string_view model :
       {list.text(RM_ATTR_VPD_MODEL), list.text(RM_ATTR_MODEL), familyModel(info.type)}) {
    if (info.model[0] == '\0') fillText(info.model, model);
  }
  fillText(info.vpdPortNumber, list.text(RM_ATTR_VPD_PORT_NUMBER));
  if (list.u32(RM_ATTR_TARGET_MODE).value_or(0) != 0) info.type |= RM_HBA_TYPE_TARGET_MODE;
}

void fillState(uint32_t& state, const ScratchList& list, bool isConverged) {
  const MutableBytes bytes = mutableBytesOf(state);
  if (const auto own = list.u32(RM_ATTR_PORT_STATE)) bytes[0] = static_cast<uint8_t>(*own);
  const auto physical = list.u32(RM_ATTR_PHYSICAL_PORT_STATE);
  if (physical && isConverged) bytes[1] = static_cast<uint8_t>(*physical);
}

RM_STATUS addNvmeFlag(RM_LOCAL_HBA_INFO& info) {
  constexpr uint32_t kScsiAndNvme = 3;
  uint32_t capable = 0;
  if (const RM_STATUS status = _IntGetHBAFeature(info.portName, Feature::Nvme, &capable)) return status;
  if (capable == kFeatureAbsent) return RM_STATUS_OK;
  uint32_t count = 0;
  if (const RM_STATUS status = listForAgent(GetDriverParams, info.portName, &count)) return status;
  for (const RM_DRIVER_PARAM& row : std::span(gDriverParamsBuf1, count)) {
    if (equalsIgnoringCase(textOf(row.name), "enable-fc4-type") && row.current == kScsiAndNvme) {
      info.flags |= RM_HBA_FLAG_NVME;
    }
  }
  return RM_STATUS_OK;
}

RM_STATUS summarise(RM_HBA_INSTANCE& instance, RM_LOCAL_HBA_INFO& info, uint32_t version) {
  const bool withFlags = version >= kVersionWithFlags;
  HBA_NAME wwpn{};
  const uint32_t board = withFlags ? instance.instance : CvnHbaApiBrdNumToBrdNum(instance.instance);
  if (CvnGetWwpn(board, &wwpn) != RM_STATUS_OK) return RM_STATUS_ERROR_NO_LOCAL_HBA;
  const ScratchList list(buildDiscoveryAttributes, wwpn);
  const bool stopped = list.status() == RM_STATUS_ERROR_OVERHEATED;
  if (stopped) {
    instance.state = RM_INSTANCE_STOPPED;
  } else if (list.status() != RM_STATUS_OK) {
    return list.status();
  }

  info.portName = wwpn;
  fillIdentity(info, list);
  if (withFlags) info.flags = flagsOf(list);
  fillState(instance.state, list, (info.flags & RM_HBA_FLAG_CONVERGED) != 0);
  if ((info.flags & (RM_HBA_FLAG_ISCSI | RM_HBA_FLAG_NIC)) != 0) {
    fillText(info.model, list.text(RM_ATTR_MODEL));
    info.nodeName = list.name(RM_ATTR_MAC_ADDRESS);
  } else {
    fillBoard(info, list);
    instance.discoveredPorts = list.u32(RM_ATTR_DISCOVERED_PORTS).value_or(0);
  }
  if (!list.find(RM_ATTR_ADAPTER_FAMILY)) return RM_STATUS_ERROR;
  // The driver's parameters cannot be listed for a stopped adapter, and the agent must still learn of it.
  if (withFlags && !stopped && (info.flags & RM_HBA_FLAG_CONVERGED) == 0) {
    if (const RM_STATUS status = addNvmeFlag(info)) return status;
  }

  info.pciBus = static_cast<uint16_t>(list.u32(RM_ATTR_PCI_BUS).value_or(kUnknownPosition));
  fillText(info.portNames, list.text(RM_ATTR_PORT_NAME_LIST));
  if (version > kVersionWithFlags && list.find(RM_ATTR_PORT_NAME_LIST)) info.flags |= RM_HBA_FLAG_PORT_NAMES;
  return RM_STATUS_OK;
}

RM_STATUS rm_intGetLocalHBAInfo(RM_HBA_INSTANCE* instance, RM_LOCAL_HBA_INFO* callers, uint32_t version) try {
  instance->reserved = 0;
  instance->discoveredPorts = 0;
  RM_LOCAL_HBA_INFO info{.pciFunction = kUnknownPosition, .pciBus = kUnknownPosition};
  const RM_STATUS status = summarise(*instance, info, version);
  handOut(callers, info, version);
  return status;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS sethbatype(uint32_t* type, const HBA_NAME& wwpn) {
  if (!HbaHandle(wwpn)) return RM_STATUS_ERROR_ILLEGAL_WWN;
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;
  *type = AdapterFamily(*board) & RM_HBA_TYPE_FAMILY;
  return RM_STATUS_OK;
}

RM_STATUS summariseFromHbaApi(RM_LOCAL_HBA_INFO& info, const HBA_ADAPTERATTRIBUTES& adapter,
                              const HBA_PORTATTRIBUTES& port) {
  info.portName = port.PortWWN;
  info.nodeName = port.NodeWWN;
  info.fabricName = port.FabricName;
  sethbatype(&info.type, port.PortWWN);
  const auto hostName = localHostName();
  copyText(info.hostName, hostName ? *hostName : kUnknownHost);
  if (hostName) info.type |= RM_HBA_TYPE_LOCAL;
  copyText(info.manufacturer, textOf(adapter.Manufacturer));

  const auto board = boardOf(port.PortWWN);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;
  HLK_VPD_INFO vpd{.version = HLK_VPD_VERSION};
  const bool named = CVNHLKGetVPD(*board, &vpd) == RM_STATUS_OK && vpd.model[0] != '\0';
  copyText(info.model, named ? textOf(vpd.model) : familyModel(info.type));
  return RM_STATUS_OK;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS RM_GetLocalHBAInfo(RM_HBA_INSTANCE* instance, RM_LOCAL_HBA_INFO* info) {
  return rm_intGetLocalHBAInfo(instance, info, 1);
}

RM_STATUS RM_GetLocalHBAInfoV2(RM_HBA_INSTANCE* instance, RM_LOCAL_HBA_INFO* info) {
  return rm_intGetLocalHBAInfo(instance, info, 2);
}

RM_STATUS RM_GetLocalHBAInfoV3(RM_HBA_INSTANCE* instance, RM_LOCAL_HBA_INFO* info) {
  return rm_intGetLocalHBAInfo(instance, info, 3);
}

RM_STATUS RM_GetLocalHBAInfoV4(RM_HBA_INSTANCE* instance, RM_LOCAL_HBA_INFO* info) {
  return rm_intGetLocalHBAInfo(instance, info, 4);
}

RM_STATUS RM_GetLocalAdapterInfo(RM_HBA_INSTANCE* instance, RM_LOCAL_HBA_INFO* info) try {
  if (instance->present == 0) return RM_STATUS_ERROR_NO_LOCAL_HBA;
  const auto hba = HbaHandle::at(instance->instance);
  if (!hba) return RM_STATUS_ERROR_INVALID_HANDLE;
  HBA_ADAPTERATTRIBUTES adapter{};
  if (const HBA_STATUS status = readAdapterAttributes(hba.get(), adapter)) return status;
  HBA_PORTATTRIBUTES port{};
  readPortAttributes(hba.get(), port);
  if (!IsVorkadPort(port.PortWWN.wwn)) return RM_STATUS_ERROR_NOT_VORKAD_PORT;

  instance->callerWord = 0;
  instance->discoveredPorts = port.NumberofDiscoveredPorts;
  RM_LOCAL_HBA_INFO summary{};
  const RM_STATUS status = summariseFromHbaApi(summary, adapter, port);
  handOut(info, summary, 1);
  return status;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

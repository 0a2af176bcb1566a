// Switching the physical port behind a converged function.
#include <hbarm/iscsi_unsupported.h>
#include <hbarm/mal/port.h>
#include <hbarm/nic.h>

#include <vector>

#include "cna/fcoe/port.h"
#include "cna/port_tags.h"
#include "runtime/registry/features.h"

namespace hbarm {
namespace {

RM_STATUS listFunctionsOnPort(HBA_NAME name, std::vector<HBA_NAME>& functions) {
  uint32_t count = 1;
  const auto ask = [&] {
    const RM_STATUS status = CvnCNAGetFunctionsOnPort(name, functions.data(), &count);
    functions.resize(count);
    return status;
  };
  functions.resize(count);
  const RM_STATUS status = ask();
  return status == RM_STATUS_ERROR_MORE_DATA ? ask() : status;
}

RM_STATUS askWhetherItBoots(HBA_NAME function, uint8_t& boots) {
  uint32_t kind = 0;
  if (const RM_STATUS status = CvnGetCNAAttrInt32(function, RM_ATTR_ADAPTER_PORT_KIND, &kind)) return status;
  switch (kind) {
    case RM_CNA_TYPE_ISCSI: return CRM_iSCSI_isBootEnabled(function, &boots);
    case RM_CNA_TYPE_FCOE: return CVN_CNA_FCOE_isBootEnabled(function, &boots);
    case RM_CNA_TYPE_NIC:
    case RM_CNA_TYPE_ROCE: return CRM_NIC_isBootEnabled(function, &boots);
    default: return RM_STATUS_ERROR;
  }
}

RM_STATUS refuseBootPort(HBA_NAME name) try {
  std::vector<HBA_NAME> functions;
  if (const RM_STATUS status = listFunctionsOnPort(name, functions)) return status;
  for (const HBA_NAME& function : functions) {
    uint8_t boots = 0;
    if (const RM_STATUS status = askWhetherItBoots(function, boots)) return status;
    if (boots != 0) return RM_STATUS_ERROR_BOOT_PORT;
  }
  return RM_STATUS_OK;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

}  // namespace

RM_STATUS CVN_CNA_GetPortEnabled(HBA_NAME name, uint8_t* enabled) {
  if (enabled == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (lacksFeature(name, Feature::Dravon)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  const PortTags tags(name);
  if (!tags) return tags.status;
  MAL_PORT_PHYS_PROPERTIES port{};
  const RM_STATUS status = MAL_GetGroup_PortDiscoveryAndConfiguration(tags.port, &port);
  if (status == RM_STATUS_OK) *enabled = static_cast<uint8_t>(port.PortState);
  return status;
}

RM_STATUS CVN_CNA_SetPortEnabled(HBA_NAME name, int32_t enable) {
  if (lacksFeature(name, Feature::Dravon)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  if (const RM_STATUS status = enable == 0 ? refuseBootPort(name) : RM_STATUS_OK) return status;
  if (!featureAnswer(name, Feature::RefreshAttrs)) return RM_STATUS_ERROR;
  const PortTags tags(name);
  if (!tags) return tags.status;
  const MAL_PORT_PHYS_SETTINGS settings{.BeaconState = MAL_UNCHANGED, .PortState = static_cast<uint32_t>(enable)};
  return MAL_SetPortPhysicalProperties(tags.port, &settings);
}

}  // namespace hbarm

#include <hbarm/mal/nic.h>
#include <hbarm/nic.h>

#include "base/buffer.h"
#include "base/text.h"
#include "mal/front/function_tags.h"
#include "runtime/registry/features.h"
#include "runtime/wwn.h"

using namespace hbarm;

namespace {

constexpr MAL_NIC_PHYS_SETTINGS kNoChange{.reserved = MAL_UNCHANGED,
                                          .MaxBitsPerSecond = MAL_UNCHANGED,
                                          .SRIOVState = MAL_UNCHANGED,
                                          .VEPAState = MAL_UNCHANGED};

/// So that the attributes show a change at once.
RM_STATUS requestRefresh(HBA_NAME name) {
  uint32_t unused = 0;
  return _IntGetHBAFeature(name, Feature::RefreshAttrs, &unused);
}

/// One operation's dealings with a NIC function, logged under the operation's name.
class NicFunction {
 public:
  explicit NicFunction(const char* operation = __builtin_FUNCTION()) : operation_(operation) {}

  /// An unknown name passes, with the root for its node, where every write fails.
  RM_STATUS find(HBA_NAME name) {
    const RM_STATUS status = tags_.lookUpByMac(name);
    if (status == RM_STATUS_ERROR_ILLEGAL_MAC) return status;
    known_ = status == RM_STATUS_OK;
    iSCSI_WriteDebugLog("CvnGetCNATags returned:  MelvTag=%d, PhysicalHBATag=%d, LogicalHbaTag=%d, LogicalIndex=%d.",
                        tags_.controller, tags_.function, tags_.logicalHba, tags_.logicalIndex);
    return RM_STATUS_OK;
  }

  bool known() const { return known_; }

  RM_STATUS read() {
    return logged("MAL_GetNicPhysicalProperties", MAL_GetNicPhysicalProperties(tags_.function, &now));
  }

  RM_STATUS findAndRead(HBA_NAME name) {
    const RM_STATUS status = find(name);
    return status == RM_STATUS_OK ? read() : status;
  }

  RM_STATUS change(uint32_t MAL_NIC_PHYS_SETTINGS::*setting, uint32_t value) const {
    MAL_NIC_PHYS_SETTINGS settings = kNoChange;
    settings.*setting = value;
    return logged("MAL_SetNicPhysicalProperties", MAL_SetNicPhysicalProperties(tags_.function, &settings));
  }

  RM_STATUS prepareBootChange(HBA_NAME name) {
    if (requestRefresh(name) != RM_STATUS_OK) return RM_STATUS_ERROR;
    if (const RM_STATUS status = findAndRead(name)) return status;
    return now.NetworkBoot.NetworkBootState == MAL_UNKNOWN ? RM_STATUS_ERROR_NIC_FUNCTION_NOT_ALLOWED : RM_STATUS_OK;
  }

  RM_STATUS changeBoot(const char* method, uint32_t state) const {
    return logged("MAL_SetNetbootParams", MAL_SetNetbootParams(tags_.function, method, state));
  }

  RM_STATUS prepareSwitch(HBA_NAME name, Feature needed) {
    if (!hasFeature(name, needed)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
    if (const RM_STATUS status = requestRefresh(name)) return status;
    if (const RM_STATUS status = findAndRead(name)) return status;
    return now.SRIOVState == MAL_UNKNOWN ? RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER : RM_STATUS_OK;
  }

  void logLimit(const char* which, uint32_t limit) const {
    iSCSI_WriteDebugLog("%s(): %s QoS Information\n", operation_, which);
    iSCSI_WriteDebugLog("  MaxBitsPerSecond  = %d\n", limit);
  }

  MAL_NIC_PHYS_PROPERTIES now{};

 private:
  RM_STATUS logged(const char* call, RM_STATUS status) const {
    if (status != RM_STATUS_OK) {
      iSCSI_WriteDebugLog("%s(): %s() returned error 0x%08lx.", operation_, call, static_cast<unsigned long>(status));
    }
    return status;
  }

  const char* operation_;
  FunctionTags tags_;
  bool known_ = false;
};

int32_t linkStateOf(std::string_view text) {
  if (equalsIgnoringCase(text, "up")) return 1;
  return equalsIgnoringCase(text, "down") ? 0 : -1;
}

}  // namespace

RM_STATUS CRM_NIC_SetBootEnabled(HBA_NAME name, int32_t enable) {
  NicFunction nic;
  if (const RM_STATUS status = nic.prepareBootChange(name)) return status;
  const MAL_NETWORK_BOOT_CONFIG& boot = nic.now.NetworkBoot;
  if (boot.NetworkBootState == static_cast<uint32_t>(enable)) return RM_STATUS_OK;
  return enable != 0 ? nic.changeBoot(boot.NetworkBootMethod, MAL_ON) : nic.changeBoot(nullptr, MAL_OFF);
}

RM_STATUS CRM_NIC_SetNetbootParams(HBA_NAME name, uint32_t state, const char* method) {
  NicFunction nic;
  if (const RM_STATUS status = nic.prepareBootChange(name)) return status;
  if (state == MAL_OFF && nic.now.NetworkBoot.NetworkBootState == MAL_OFF) return RM_STATUS_OK;
  return nic.changeBoot(method, state);
}

RM_STATUS CRM_NIC_isBootEnabled(HBA_NAME name, uint8_t* enabled) {
  // Only the first function of each of the two ports can boot.
  constexpr uint32_t kLastBootFunction = 1;
  uint32_t function = 0;
  uint32_t state = *enabled;
  if (CvnGetCNAAttrInt32(name, RM_ATTR_PCI_FUNCTION, &function) == RM_STATUS_OK && function > kLastBootFunction) {
    *enabled = 0;
  } else if (CvnGetCNAAttrInt32(name, RM_ATTR_BOOT_BIOS_STATE, &state) == RM_STATUS_OK) {
    *enabled = static_cast<uint8_t>(state);
  }
  return RM_STATUS_OK;
}

RM_STATUS CRM_NIC_GetQoS(HBA_NAME name, RM_PORT_QOS* qos) {
  if (qos == nullptr) return RM_STATUS_ERROR_ARG;
  NicFunction nic;
  if (const RM_STATUS status = nic.find(name)) return status;
  // Reading the root would succeed, with a limit of 0.
  if (!nic.known()) return RM_STATUS_ERROR_ILLEGAL_MAC;
  if (const RM_STATUS status = nic.read()) return status;
  qos->version = RM_PORT_QOS_VERSION;
  qos->kind = RM_PORT_QOS_NIC;
  qos->nic.MaxBitsPerSecond = static_cast<uint16_t>(nic.now.MaxBitsPerSecond);
  nic.logLimit("Current", qos->nic.MaxBitsPerSecond);
  return RM_STATUS_OK;
}

RM_STATUS CRM_NIC_SetQoS(HBA_NAME name, const RM_PORT_QOS* qos) {
  if (qos == nullptr) return RM_STATUS_ERROR_ARG;
  NicFunction nic;
  if (const RM_STATUS status = nic.find(name)) return status;
  if (qos->version != RM_PORT_QOS_VERSION) {
    iSCSI_WriteDebugLog("\n%s(): QoS structure version 0x%x, expected 0x%x", __func__, qos->version,
                        RM_PORT_QOS_VERSION);
    return RM_STATUS_ERROR_QOS_VERSION;
  }
  const uint32_t limit = qos->nic.MaxBitsPerSecond;
  if (limit < RM_NIC_QOS_LOWEST || limit > RM_NIC_QOS_HIGHEST) {
    iSCSI_WriteDebugLog("\n%s(): MaxBitsPerSecond of 0x%x not in valid range of 0x%x to 0x%x", __func__, limit,
                        RM_NIC_QOS_LOWEST, RM_NIC_QOS_HIGHEST);
    return RM_STATUS_ERROR_CNA_MAXIMUM;
  }
  nic.logLimit("New", limit);
  return nic.change(&MAL_NIC_PHYS_SETTINGS::MaxBitsPerSecond, limit);
}

RM_STATUS CRM_NIC_SetSRIOVEnabled(HBA_NAME name, int32_t enable) {
  NicFunction nic;
  if (const RM_STATUS status = nic.prepareSwitch(name, Feature::Nic)) return status;
  return nic.change(&MAL_NIC_PHYS_SETTINGS::SRIOVState, static_cast<uint32_t>(enable));
}

RM_STATUS CRM_NIC_SetVEPAState(HBA_NAME name, int32_t state) {
  NicFunction nic;
  if (const RM_STATUS status = nic.prepareSwitch(name, Feature::Vellor)) return status;
  if (nic.now.VEPAState == MAL_UNKNOWN) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  if (nic.now.SRIOVState == MAL_OFF) return RM_STATUS_ERROR_VEPA_NOT_SETTABLE;
  return nic.change(&MAL_NIC_PHYS_SETTINGS::VEPAState, static_cast<uint32_t>(state));
}

RM_STATUS CRM_GetNicSriovVfAddrList(HBA_NAME name, RM_SRIOV_VF_ADDR_LIST* list) {
  if (list == nullptr || list->count == 0) return RM_STATUS_ERROR_ARG;
  if (!hasFeature(name, Feature::Nic)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  FunctionTags tags;
  if (const RM_STATUS status = tags.lookUp(name)) return status;

  // The layer never lists more than MAL_MAX_INSTANCES, however much room it is told of.
  Buffer scratch(sizeof(MAL_SRIOV_VF_LIST) + kMacSize * std::min(list->count, MAL_MAX_INSTANCES));
  if (!scratch) return RM_STATUS_ERROR_NO_MEMORY;
  auto* found = new (scratch.data()) MAL_SRIOV_VF_LIST;
  found->Count = list->count;
  const RM_STATUS status = MAL_EnumNIC_SRIOV_VFs(tags.function, found);
  list->count = found->Count;
  for (uint32_t i = 0; status == RM_STATUS_OK && i < found->Count; ++i) {
    list->addresses[i] = {};
    copyBytes(list->addresses[i].wwn, found->MACAddress[i]);
  }
  return status;
}

RM_STATUS CRM_GetNicSriovVfProps(HBA_NAME name, uint64_t mac, RM_SRIOV_VF_PROPS* properties) {
  if (properties == nullptr) return RM_STATUS_ERROR_ARG;
  if (!hasFeature(name, Feature::Nic)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  if (properties->version != RM_SRIOV_VF_PROPS_VERSION) {
    properties->version = RM_SRIOV_VF_PROPS_VERSION;
    return RM_STATUS_ERROR_BAD_VERSION;
  }
  FunctionTags tags;
  if (const RM_STATUS status = tags.lookUp(name)) return status;
  MAL_SRIOV_VF_PROPS read{};
  if (const RM_STATUS status = MAL_GetNIC_SRIOV_VFProps(tags.function, mac, &read)) return status;

  properties->vlanId = static_cast<uint32_t>(read.VLANID);
  properties->linkState = linkStateOf(textOf(read.LinkStatus));
  if (read.TxRate >= 1000) {
    formatInto(properties->speed, "%d Gbit/sec", read.TxRate / 1000);
  } else {
    formatInto(properties->speed, "%d Mbit/sec", read.TxRate);
  }
  properties->flags = (read.VLANIDFlag != 0 ? RM_SRIOV_VF_FLAG_VLAN : 0) |
                      (read.LinkStatusFlag != 0 ? RM_SRIOV_VF_FLAG_LINK : 0) |
                      (read.TxRateFlag != 0 ? RM_SRIOV_VF_FLAG_RATE : 0);
  return RM_STATUS_OK;
}

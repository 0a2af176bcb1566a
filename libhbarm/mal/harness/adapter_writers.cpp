// The tests that change a controller, a port or a NIC function.
#include <hbarm/mal/channels.h>
#include <hbarm/mal/controller.h>
#include <hbarm/mal/dcb.h>
#include <hbarm/mal/extended_fat.h>
#include <hbarm/mal/nic.h>
#include <hbarm/mal/port.h>

#include "base/text.h"
#include "mal/harness/settings.h"

namespace hbarm::harness {
namespace {

RM_STATUS setGroup(MAL_TAG port, uint32_t group, uint32_t MAL_PG_ENTRY::*field, const char* value,
                   RM_STATUS (*write)(MAL_TAG, const MAL_PG_PROPERTIES*)) {
  if (group >= MAL_PRIORITY_GROUPS) return RM_STATUS_ERROR_ILLEGAL_INDEX;
  auto groups = unchanged<MAL_PG_PROPERTIES>();
  if (const RM_STATUS status = Field(groups.Admin.PG[group].*field).set(value)) return status;
  return write(port, &groups);
}

}  // namespace
}  // namespace hbarm::harness

using namespace hbarm;
using namespace hbarm::harness;

RM_STATUS MALTST_ChangeAdapterPersonality(MAL_TAG controller, const char* name) {
  if (name == nullptr) return RM_STATUS_ERROR_ARG;
  char personality[MAL_PERSONALITY_NAME_SIZE + 1] = {};
  copyText(personality, name);
  return MAL_ChangeAdapterPersonality(controller, personality);
}

RM_STATUS MALTST_SetExtFatModule(MAL_TAG module, const char* mode, uint32_t level, uint32_t portMask,
                                 uint32_t functionMask) {
  MAL_FAT_CONFIG_MODULE config{};
  config.Entries[0] = {
      .PortMask = portMask, .PCIFunctionMask = functionMask, .TraceLevel = static_cast<int32_t>(level)};
  copyText(config.Entries[0].Mode, textOrEmpty(mode));
  return MAL_SetExtFatModule(module, &config);
}

RM_STATUS MALTST_CM_SetChannelMgmtCnaInfo(MAL_TAG controller, const char* name, const char* value) {
  auto info = unchanged<MAL_CHANNEL_MGMT_INFO>();
  if (const RM_STATUS status = setNamed(name, value, {NAMED(info, ConfiguredManagementType)})) return status;
  return MAL_SetChannelMgmtCnaInfo(controller, &info);
}

RM_STATUS MALTST_CM_SetChannelMgmtChannelInfo(MAL_TAG /*channel*/, const char* /*name*/, const char* /*value*/) {
  return RM_STATUS_ERROR;
}

RM_STATUS MALTST_SetPortPhyProp(MAL_TAG port, const char* name, const char* value) {
  auto settings = unchanged<MAL_PORT_PHYS_SETTINGS>();
  if (const RM_STATUS status = setNamed(name, value, {NAMED(settings, PortState), NAMED(settings, BeaconState)}))
    return status;
  return MAL_SetPortPhysicalProperties(port, &settings);
}

RM_STATUS MALTST_SetNicPhyProp(MAL_TAG function, const char* name, const char* value) {
  MAL_NIC_PHYS_SETTINGS settings{
      .MaxBitsPerSecond = MAL_UNCHANGED, .SRIOVState = MAL_UNCHANGED, .VEPAState = MAL_UNCHANGED};
  if (const RM_STATUS status = setNamed(name, value, {NAMED(settings, MACAddress)})) return status;
  return MAL_SetNicPhysicalProperties(function, &settings);
}

RM_STATUS MALTST_SetLldpProp(MAL_TAG port, const char* name, const char* value) {
  auto lldp = unchanged<MAL_LLDP_PROPERTIES>();
  if (const RM_STATUS status =
          setNamed(name, value,
                   {NAMED(lldp, PortDescriptionTLV), NAMED(lldp, RxState), NAMED(lldp, SystemCapabilitiesTLV),
                    NAMED(lldp, SystemDescriptionTLV), NAMED(lldp, SystemNameTLV), NAMED(lldp, TxState)}))
    return status;
  return MAL_SetLldpProperties(port, &lldp);
}

RM_STATUS MALTST_SetDcbxProp(MAL_TAG port, const char* name, const char* value) {
  auto dcbx = unchanged<MAL_DCBX_PORT_VARS>();
  if (const RM_STATUS status = setNamed(name, value, {NAMED(dcbx, DCBXState), NAMED(dcbx, DCBXMode)})) return status;
  return MAL_SetDcbxPortVars(port, &dcbx);
}

RM_STATUS MALTST_SetPfcProp(MAL_TAG port, const char* name, const char* value) {
  auto pfc = unchanged<MAL_PFC_PROPERTIES>();
  if (const RM_STATUS status = setNamed(name, value,
                                        {NAMED(pfc.Admin, Advertise), NAMED(pfc.Admin, Enabled),
                                         NAMED(pfc.Admin, PriorityBitMap), NAMED(pfc.Admin, Willing)}))
    return status;
  return MAL_SetPfcProperties(port, &pfc);
}

RM_STATUS MALTST_SetPGProp(MAL_TAG port, const char* name, const char* value) {
  auto groups = unchanged<MAL_PG_PROPERTIES>();
  if (const RM_STATUS status = setNamed(
          name, value, {NAMED(groups.Admin, Advertise), NAMED(groups.Admin, Enabled), NAMED(groups.Admin, Willing)}))
    return status;
  return MAL_SetPGProperties(port, &groups);
}

RM_STATUS MALTST_SetPGPriorities(MAL_TAG port, uint32_t group, const char* value) {
  return setGroup(port, group, &MAL_PG_ENTRY::PriorityMembership, value, MAL_SetPGPriorities);
}

RM_STATUS MALTST_SetPGBandwidths(MAL_TAG port, uint32_t group, const char* value) {
  return setGroup(port, group, &MAL_PG_ENTRY::Bandwidth, value, MAL_SetPGBandwidths);
}

RM_STATUS MALTST_SetAppTlvControlBit(MAL_TAG port, const char* name, const char* value) {
  auto tlvs = unchanged<MAL_APP_TLV_PROPERTIES>();
  if (const RM_STATUS status =
          setNamed(name, value, {NAMED(tlvs.Admin, Advertise), NAMED(tlvs.Admin, Enabled), NAMED(tlvs.Admin, Willing)}))
    return status;
  return MAL_SetAppTlvProperties(port, &tlvs);
}

RM_STATUS MALTST_AddAppTlv(MAL_TAG port, uint32_t selector, uint32_t protocol, uint32_t priorities, uint32_t oui) {
  const MAL_APP_TLV_ENTRY entry{
      .ProtocolSelector = selector, .ProtocolID = protocol, .PriorityBitMap = priorities, .OUI = oui};
  return MAL_AddAppTlv(port, &entry);
}

#include <hbarm/channel_management.h>
#include <hbarm/port_profiles.h>

#include "api/entry/frame.h"

using namespace hbarm;

RM_STATUS LRM_GetChannelMgmtCNAInfo(HBA_NAME name, RM_CHANNEL_MGMT_CNA_INFO* info) {
  traceEntry();
  return CRM_GetChannelMgmtCNAInfo(name, info);
}

RM_STATUS LRM_SetChannelMgmtCNAInfo(HBA_NAME name, const RM_CHANNEL_MGMT_CNA_INFO* info) {
  traceEntry();
  return CRM_SetChannelMgmtCNAInfo(name, info);
}

RM_STATUS LRM_GetChannelMgmtPortInfo(HBA_NAME name, RM_CHANNEL_MGMT_PORT_INFO* info) {
  traceEntry();
  return CRM_GetChannelMgmtPortInfo(name, info);
}

RM_STATUS LRM_SetChannelMgmtPortInfo(HBA_NAME name, const RM_CHANNEL_MGMT_PORT_INFO* info) {
  traceEntry();
  return CRM_SetChannelMgmtPortInfo(name, info);
}

RM_STATUS LRM_ListProfiles(HBA_NAME name, RM_PROFILE_LIST* list) { return CRM_ListProfiles(name, list); }

RM_STATUS LRM_SetPortProtocols(HBA_NAME name, const RM_PORT_PROTOCOLS* request, uint32_t profileId) {
  return CRM_SetPortProtocols(name, request, profileId);
}

RM_STATUS LRM_GetAdapterPortConfig(HBA_NAME name, RM_ADAPTER_CONFIG_INFO* config) {
  traceEntry();
  return CRM_GetAdapterPortConfig(name, config);
}

RM_STATUS LRM_SetAdapterPortConfig(HBA_NAME name, RM_ADAPTER_CONFIG_INFO* config) {
  traceEntry();
  return CRM_SetAdapterPortConfig(name, config);
}

RM_STATUS LRM_SetAdapterPortConfigDefaults(HBA_NAME name) {
  traceEntry();
  return CRM_SetAdapterPortConfigDefaults(name);
}

RM_STATUS LRM_SetAriFuncs(HBA_NAME name, uint32_t count) {
  traceEntry();
  return CRM_SetAriFuncs(name, count);
}

RM_STATUS LRM_GetPortLinkReConfigInfo(HBA_NAME name, RM_LINK_RECONFIG_INFO* info) {
  traceEntry();
  return CRM_GetPortLinkReConfigInfo(name, info);
}

RM_STATUS LRM_SetPortLinkReConfigInfo(HBA_NAME name, uint32_t id, int32_t factoryDefault) {
  traceEntry();
  return CRM_SetPortLinkReConfigInfo(name, id, static_cast<uint8_t>(factoryDefault));
}

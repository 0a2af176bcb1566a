/* The NIC functions of converged adapters. A name that is no such function's gives RM_STATUS_ERROR_ILLEGAL_MAC or the
 * refusal of the first step that needs the function. Every record is the caller's. */
#pragma once

#include <hbarm/port_qos.h>

/* Network boot, with the method in use or with another (null: the adapter's choice).
 * RM_STATUS_ERROR_NIC_FUNCTION_NOT_ALLOWED for a function that cannot boot. Null: method may be null. */
RM_API RM_STATUS CRM_NIC_SetBootEnabled(HBA_NAME name, int32_t enable);
RM_API RM_STATUS CRM_NIC_SetNetbootParams(HBA_NAME name, uint32_t state, const char* method);
/* From the cache. Always succeeds, but leaves `enabled` as it was when the state is not known.
 * Null: enabled must not be null. */
RM_API RM_STATUS CRM_NIC_isBootEnabled(HBA_NAME name, uint8_t* enabled);

#define RM_NIC_QOS_LOWEST 10u
#define RM_NIC_QOS_HIGHEST 1000u
/* The transmit limit. The writer answers RM_STATUS_ERROR_QOS_VERSION, or RM_STATUS_ERROR_CNA_MAXIMUM for a limit
 * outside the range above. Null: qos gives 4. */
RM_API RM_STATUS CRM_NIC_GetQoS(HBA_NAME name, RM_PORT_QOS* qos);
RM_API RM_STATUS CRM_NIC_SetQoS(HBA_NAME name, const RM_PORT_QOS* qos);

/* 1 or 0. RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER where the function lacks the switch; VEPA gives
 * RM_STATUS_ERROR_VEPA_NOT_SETTABLE while SR-IOV is off. */
RM_API RM_STATUS CRM_NIC_SetSRIOVEnabled(HBA_NAME name, int32_t enable);
RM_API RM_STATUS CRM_NIC_SetVEPAState(HBA_NAME name, int32_t state);

typedef struct RM_SRIOV_VF_ADDR_LIST {
  uint32_t count; /* in: the room, at least 1; out: the number of virtual functions */
  HLK_CXX_EXTENSION_BEGIN
  HBA_NAME addresses[]; /* each a MAC address and two zero bytes */
  HLK_CXX_EXTENSION_END
} RM_SRIOV_VF_ADDR_LIST;
static_assert(offsetof(RM_SRIOV_VF_ADDR_LIST, addresses) == 4, "RM_SRIOV_VF_ADDR_LIST");

/* RM_STATUS_ERROR_MORE_DATA, with no address, when they do not fit.
 * Null: list gives 4. Short: 7, needed count written back. */
RM_API RM_STATUS LRM_GetVirtualFunctionList(HBA_NAME name, RM_SRIOV_VF_ADDR_LIST* list);
RM_API RM_STATUS CRM_GetSriovVfAddrList(HBA_NAME name, RM_SRIOV_VF_ADDR_LIST* list);
RM_API RM_STATUS CRM_GetNicSriovVfAddrList(HBA_NAME name, RM_SRIOV_VF_ADDR_LIST* list);

#define RM_SRIOV_VF_PROPS_VERSION 1u
#define RM_SRIOV_VF_FLAG_VLAN 0x1u
#define RM_SRIOV_VF_FLAG_LINK 0x2u
#define RM_SRIOV_VF_FLAG_RATE 0x4u
typedef struct RM_SRIOV_VF_PROPS {
  uint8_t version; /* set by the caller */
  uint32_t flags;
  uint32_t vlanId;
  int32_t linkState; /* 1 up, 0 down, -1 anything else */
  char speed[32];
} RM_SRIOV_VF_PROPS;
static_assert(sizeof(RM_SRIOV_VF_PROPS) == 48, "RM_SRIOV_VF_PROPS");

/* `mac` has the address's first byte lowest. RM_STATUS_ERROR_BAD_VERSION corrects the record's version;
 * RM_STATUS_ERROR_VF_NOT_FOUND for an unknown address. Null: properties gives 4. */
RM_API RM_STATUS LRM_GetVirtualFunctionProperties(HBA_NAME name, uint64_t mac, RM_SRIOV_VF_PROPS* properties);
RM_API RM_STATUS CRM_GetSriovVfProps(HBA_NAME name, uint64_t mac, RM_SRIOV_VF_PROPS* properties);
RM_API RM_STATUS CRM_GetNicSriovVfProps(HBA_NAME name, uint64_t mac, RM_SRIOV_VF_PROPS* properties);

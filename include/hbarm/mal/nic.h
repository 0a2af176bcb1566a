/* NIC functions and their SR-IOV virtual functions. A MAC address by value is a u64 with its first byte lowest. */
#pragma once

#include <hbarm/mal/function.h>

typedef struct MAL_CIM_INFO {
  char Capabilities[256];
  char EnabledCapabilities[256];
  char LinkTechnology[256];
  char ProtocolIfType[256];
} MAL_CIM_INFO;
static_assert(sizeof(MAL_CIM_INFO) == 1024, "MAL_CIM_INFO");

typedef struct MAL_NETWORK_BOOT_CONFIG {
  char AvailableNetworkBootMethods[128]; /* separated by '/' */
  char NetworkBootMethod[16];
  uint32_t NetworkBootState; /* tri-state */
  uint32_t VLANId;           /* this and the rest are all ones when unreadable */
  uint32_t VLANPriority;
  uint8_t VolatileMACAddress[6];
} MAL_NETWORK_BOOT_CONFIG;
static_assert(sizeof(MAL_NETWORK_BOOT_CONFIG) == 164, "MAL_NETWORK_BOOT_CONFIG");

typedef struct MAL_NIC_PHYS_PROPERTIES {
  MAL_PCI_IDENTITY PCI;
  uint8_t MACAddress[6];
  uint8_t PermanentMACAddress[6]; /* the current one when unreadable */
  MAL_DRIVER_INFO Driver;
  MAL_CIM_INFO CIM;
  MAL_VNIC_INFO vNIC;
  MAL_NETWORK_BOOT_CONFIG NetworkBoot;
  uint32_t PortNumber;
  uint32_t MinBitsPerSecond;
  uint32_t MaxBitsPerSecond;
  uint32_t MaxMTUSize;
  uint32_t MTUSize;
  char IfName[32];
  char LogicalLinkStatus[32];
  uint8_t PCIConfigSpace[MAL_PCI_CONFIG_SIZE];
  char PortSpeed[32];
  uint32_t SRIOVState; /* four tri-states */
  uint32_t VEPAState;
  uint32_t IsVF;
  uint32_t IsRoCEEnabled;
  uint8_t FactoryDefaultMACAddress[6]; /* all ones when unreadable */
} MAL_NIC_PHYS_PROPERTIES;
static_assert(sizeof(MAL_NIC_PHYS_PROPERTIES) == 1740, "MAL_NIC_PHYS_PROPERTIES");

/* The whole record. Never fails: what cannot be read has its fill value. Null: properties must not be null. */
RM_API RM_STATUS MAL_GetNicPhysicalProperties(MAL_TAG nic, MAL_NIC_PHYS_PROPERTIES* properties);
/* The function's own fields and its PCI identity. Null: properties must not be null. */
RM_API RM_STATUS MAL_GetNicPhysicalPropertiesForDiscovery(MAL_TAG nic, MAL_NIC_PHYS_PROPERTIES* properties);
/* The function's own fields. Never fails. Null: properties and cim must not be null. */
RM_API RM_STATUS MAL_GetGroup_NicPhysicalHBA(MAL_TAG nic, MAL_NIC_PHYS_PROPERTIES* properties);
RM_API RM_STATUS MAL_GetGroup_Cim(MAL_TAG nic, MAL_CIM_INFO* cim);
/* Fills every field whatever fails, and returns the last failure. Null: config must not be null. */
RM_API RM_STATUS MAL_GetGroup_NetworkBootConfiguration(MAL_TAG nic, MAL_NETWORK_BOOT_CONFIG* config);

/* A number of MAL_UNCHANGED, and an address of all zeros or all ones, is not applied. */
typedef struct MAL_NIC_PHYS_SETTINGS {
  uint32_t reserved;
  uint32_t MaxBitsPerSecond;
  uint8_t MACAddress[6];
  uint32_t SRIOVState;
  uint32_t VEPAState;
} MAL_NIC_PHYS_SETTINGS;
static_assert(sizeof(MAL_NIC_PHYS_SETTINGS) == 24, "MAL_NIC_PHYS_SETTINGS");

/* RM_STATUS_ERROR_INVALID_VALUE for a state that is neither on, off nor unchanged. Null: settings must not be null. */
RM_API RM_STATUS MAL_SetNicPhysicalProperties(MAL_TAG nic, const MAL_NIC_PHYS_SETTINGS* settings);
/* Switches network boot; a null method leaves the choice to the provider. Null: method may be null. */
RM_API RM_STATUS MAL_SetNetbootParams(MAL_TAG nic, const char* method, uint32_t enable);
/* The VLAN that network boot uses. */
RM_API RM_STATUS MAL_SetVLANProps(MAL_TAG nic, uint32_t vlanId, uint32_t priority);
/* RM_STATUS_ERROR_ILLEGAL_MAC for an address of all zeros or all ones. */
RM_API RM_STATUS MAL_SetVolatileMACAddress(MAL_TAG nic, uint64_t mac);
RM_API RM_STATUS MAL_SetNonVolatileMACAddress(MAL_TAG nic, uint64_t mac);

typedef struct MAL_SRIOV_VF_LIST {
  uint32_t Count; /* in: the room behind it; out: the number of virtual functions */
  HLK_CXX_EXTENSION_BEGIN
  uint8_t MACAddress[][6];
  HLK_CXX_EXTENSION_END
} MAL_SRIOV_VF_LIST;
static_assert(sizeof(MAL_SRIOV_VF_LIST) == 4, "MAL_SRIOV_VF_LIST");

/* The three flags are always 0. */
typedef struct MAL_SRIOV_VF_PROPS {
  int32_t VLANID;
  uint8_t VLANIDFlag;
  char LinkStatus[32];
  uint8_t LinkStatusFlag;
  uint32_t TxRate; /* Mbit/s */
  uint8_t TxRateFlag;
} MAL_SRIOV_VF_PROPS;
static_assert(sizeof(MAL_SRIOV_VF_PROPS) == 48, "MAL_SRIOV_VF_PROPS");

/* RM_STATUS_ERROR_MORE_DATA with the number needed; RM_STATUS_ERROR for a malformed address.
 * Null: list must not be null. Short: 7, needed count written back. */
RM_API RM_STATUS MAL_EnumNIC_SRIOV_VFs(MAL_TAG nic, MAL_SRIOV_VF_LIST* list);
/* Both answer RM_STATUS_ERROR_VF_NOT_FOUND when no virtual function has the address.
 * Null: virtualFunction and properties must not be null. */
RM_API RM_STATUS MAL_GetNICLogicalHbaTag(MAL_TAG nic, uint64_t mac, MAL_TAG* virtualFunction);
RM_API RM_STATUS MAL_GetNIC_SRIOV_VFProps(MAL_TAG nic, uint64_t mac, MAL_SRIOV_VF_PROPS* properties);
/* Always RM_STATUS_ERROR_NOT_SUPPORTED. Null: properties must not be null. */
RM_API RM_STATUS MAL_SetNIC_SRIOV_VFProps(MAL_TAG nic, uint64_t mac, const MAL_SRIOV_VF_PROPS* properties);

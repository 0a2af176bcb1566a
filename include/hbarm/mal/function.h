/* What the NIC and iSCSI functions of a converged controller have in common. */
#pragma once

#include <hbarm/mal/values.h>

typedef struct MAL_PCI_IDENTITY {
  uint32_t VendorID;
  uint32_t DeviceID;
  uint32_t SubsysDeviceID;
  uint32_t SubsysVendorID;
  uint32_t DomainNumber;
  uint32_t BusNumber;
  uint32_t DeviceNumber;
  uint32_t FunctionNumber;
} MAL_PCI_IDENTITY;
static_assert(sizeof(MAL_PCI_IDENTITY) == 32, "MAL_PCI_IDENTITY");

typedef struct MAL_DRIVER_INFO {
  char DriverName[32];
  char DriverVersion[32];
} MAL_DRIVER_INFO;
static_assert(sizeof(MAL_DRIVER_INFO) == 64, "MAL_DRIVER_INFO");

typedef struct MAL_VNIC_INFO {
  uint32_t vNICEnabled; /* tri-state; the rest is zero when it is off */
  char vNICName[32];
  uint32_t OuterVLANID;
  uint32_t MinBandwidth;
  uint32_t MaxBandwidth;
} MAL_VNIC_INFO;
static_assert(sizeof(MAL_VNIC_INFO) == 48, "MAL_VNIC_INFO");

/* Each reads the object of its name under the node. MAL_GetGroup_vNIC clears its record, found or not.
 * Null: identity, driver and vnic must not be null. */
RM_API RM_STATUS MAL_GetGroup_PCI(MAL_TAG function, MAL_PCI_IDENTITY* identity);
RM_API RM_STATUS MAL_GetGroup_Driver(MAL_TAG function, MAL_DRIVER_INFO* driver);
RM_API RM_STATUS MAL_GetGroup_vNIC(MAL_TAG node, MAL_VNIC_INFO* vnic);

/* Into a text of MAL_VALUE_SIZE, which a failed read makes "n/a" and a failed lookup leaves.
 * Null: status must not be null. */
RM_API RM_STATUS MAL_GetLogicalLinkStatus(MAL_TAG node, char* status);

#define MAL_PCI_CONFIG_SIZE 256u
#define MAL_DUMP_NIC_PCI_CONFIG "DumpNICPCIConfigRegion"
#define MAL_DUMP_ISCSI_PCI_CONFIG "DumpiSCSIPCIConfigRegion"

/* Reads configuration space with one of the two actions above. Bytes that the provider leaves out stay as they were.
 * Null: action and buffer must not be null. */
RM_API RM_STATUS MAL_Dump_PciConfigRegion(MAL_TAG function, const char* action, uint8_t buffer[MAL_PCI_CONFIG_SIZE]);

/* `length` is the capacity on entry, from MAL_VPD_SIZE (else RM_STATUS_ERROR_MORE_DATA) to 1,536 (else
 * RM_STATUS_ERROR_ARG). When the data does not fit, RM_STATUS_ERROR_MORE_DATA does not tell the size needed. */
#define MAL_VPD_SIZE 1024u
/* Null: buffer and length give 4. Short: 7, length left as it was. */
RM_API RM_STATUS MAL_GetVPD(MAL_TAG function, uint8_t* buffer, uint32_t* length);

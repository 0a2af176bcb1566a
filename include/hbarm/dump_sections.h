/* The sections that dumps are made of. Each writes into the caller's streams, of which `dmp` may be null, and returns
 * the status of its last write, or of a read that left it nothing to write. */
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>
#include <stdio.h>

/* The kinds of port, which decide what the identity sections say. */
#define RM_DUMP_PORT_FC 0u
#define RM_DUMP_PORT_ISCSI 1u
#define RM_DUMP_PORT_FCOE 2u
#define RM_DUMP_PORT_NIC 3u
#define RM_DUMP_PORT_BREVIK_FC 4u
#define RM_DUMP_PORT_BREVIK_FCOE 5u
#define RM_DUMP_PORT_FENNIX 7u

/* Identity and versions. Several take the port's lock, so the caller must not hold it.
 * Null: text and dmp may be null; adapter must not be null. Null for Dump_OSVersion and Dump_HalvexVersion: text and
 * dmp may be null. Null for Dump_WWN: text and dmp may be null; port must not be null. Null for
 * Dump_FFSFirmwareVersion: text gives 37; adapter must not be null. Null for Dump_FFSBootBiosVersion: text gives 37. */
RM_API RM_STATUS Dump_RevisionInfo(HBA_NAME wwpn, const HBA_ADAPTERATTRIBUTES* adapter, FILE* text, FILE* dmp,
                                   uint32_t portKind);
RM_API RM_STATUS Dump_OSVersion(FILE* text, FILE* dmp);
RM_API RM_STATUS Dump_DriverVersion(HBA_NAME wwpn, const HBA_ADAPTERATTRIBUTES* adapter, FILE* text, FILE* dmp);
RM_API RM_STATUS Dump_HalvexVersion(FILE* text, FILE* dmp);
RM_API RM_STATUS Dump_Model(const HBA_ADAPTERATTRIBUTES* adapter, FILE* text, FILE* dmp);
RM_API RM_STATUS Dump_SerialNumber(const HBA_ADAPTERATTRIBUTES* adapter, FILE* text, FILE* dmp);
RM_API RM_STATUS Dump_WWN(const HBA_PORTATTRIBUTES* port, FILE* text, FILE* dmp);
RM_API RM_STATUS Dump_FFSFirmwareVersion(HBA_NAME wwpn, const HBA_ADAPTERATTRIBUTES* adapter, FILE* text);
RM_API RM_STATUS Dump_FFSBootBiosVersion(uint32_t board, FILE* text);

/* The same for a converged function. Null: text gives 37. */
RM_API RM_STATUS Dump_CnaDriverVersion(HBA_NAME function, FILE* text);
RM_API RM_STATUS Dump_CnaModel(HBA_NAME function, FILE* text);
RM_API RM_STATUS Dump_CnaWWN(HBA_NAME function, FILE* text, uint32_t portKind);
RM_API RM_STATUS Dump_CnaSerialNumber(HBA_NAME function, FILE* text);
RM_API RM_STATUS Dump_CnaFirmwareVersion(HBA_NAME function, FILE* text);
RM_API RM_STATUS Dump_CnaBootBiosVersion(HBA_NAME function, FILE* text);

/* The driver's parameters: both sections, the table, and the lines of its configuration file.
 * Null: text and dmp may be null. */
RM_API RM_STATUS Dump_DriverParams(HBA_NAME wwpn, FILE* text, FILE* dmp);
RM_API RM_STATUS Dump_DriverParamsTable(HBA_NAME wwpn, FILE* text, FILE* dmp);
RM_API RM_STATUS Dump_LinuxDriverParams(HBA_NAME wwpn, FILE* text, FILE* dmp);

/* The transceiver's pages and what they say. Null: text gives 37; unused may be null. */
RM_API RM_STATUS Dump_Lmsd(uint32_t board, const void* unused, FILE* text);

/* The configuration regions; the wakeup parameters and the VPD are decoded too.
 * Null: text gives 37; name and region must not be null. Null for Dump_ConfigRegions: text and dmp may be null. Null
 * for Dump_ConfigRegion: text and dmp may be null; name must not be null. */
RM_API RM_STATUS Dump_ConfigRegions(uint32_t board, FILE* text, FILE* dmp);
RM_API RM_STATUS Dump_ConfigRegion(uint32_t board, FILE* text, FILE* dmp, uint32_t region, const char* name,
                                   uint32_t swap);
RM_API RM_STATUS Dump_ConfigRegion_4_Decoded(FILE* text, const char* name, const void* region, uint32_t byteCount);
RM_API RM_STATUS Dump_ConfigRegion_14_Decoded(FILE* text, const char* name, const void* region, uint32_t byteCount);

/* The memory that an older adapter's dump table describes; RM_STATUS_ERROR_NO_DUMP_TABLE when it has none. Hold the
 * long-task lock, with the board in DDI_INITFFDI. Null: text gives 37; dmp gives 1; wordCount must not be null. */
RM_API RM_STATUS Dump_HbaDump(uint32_t board, FILE* text, FILE* dmp);
RM_API RM_STATUS Dump_CheckDumpTable(uint32_t board, uint32_t* wordCount);
/* The caller frees `*table` when it is not null. It always ends with an end entry.
 * Null: text gives 37; table and dmp must not be null. */
RM_API RM_STATUS Dump_ReadDumpTable(uint32_t board, FILE* text, uint32_t** table);
RM_API RM_STATUS Dump_HbaMemDump(uint32_t board, FILE* dmp, const uint32_t* table);

/* The structures that the driver shares with an older adapter: all of them, and each. Hold the long-task lock.
 * Null: dmp may be null. Null for Dump_SliInterfaceDump and Dump_Slim: text and dmp may be null. Null for Dump_Rings:
 * dmp gives 37. */
RM_API RM_STATUS Dump_SliInterfaceDump(uint32_t board, FILE* text, FILE* dmp);
RM_API RM_STATUS Dump_SliRegisters(uint32_t board, FILE* dmp);
RM_API RM_STATUS Dump_Slim(uint32_t board, FILE* text, FILE* dmp);
RM_API RM_STATUS Dump_Pcb(uint32_t board, FILE* dmp);
RM_API RM_STATUS Dump_Mbx(uint32_t board, FILE* dmp);
RM_API RM_STATUS Dump_Host_Pointers(uint32_t board, FILE* dmp);
RM_API RM_STATUS Dump_Port_Pointers(uint32_t board, FILE* dmp);
RM_API RM_STATUS Dump_Rings(uint32_t board, FILE* dmp);
RM_API RM_STATUS Dump_Driver_Internal(uint32_t board, FILE* dmp);
/* One of them; what the driver does not deliver is zero. The caller frees `*region` when it is not null.
 * Null: region and length must not be null. */
RM_API RM_STATUS Dump_DriverRegion(uint32_t board, uint32_t regionId, void** region, uint32_t* length);

/* The logs of a Sabrel board's ASIC, which must be in maintenance mode. Null: cee must not be null. */
RM_API RM_STATUS Dump_SabrelLogs_v2(uint32_t board, FILE* cee);
/* The non-volatile event log of an Ulmar board. Null: text and dmp may be null. */
RM_API RM_STATUS Dump_UlmarNVLog(uint32_t board, FILE* text, FILE* dmp);

/* The dump that SLI-4 firmware keeps in its flash: having one taken, asking for one, copying it, deleting it.
 * Null: bin gives 4; available must not be null. */
RM_API RM_STATUS Dump_ForceFFSDump(uint32_t board);
RM_API RM_STATUS Dump_IsFFSDumpAvailable(uint32_t board, uint8_t* available);
RM_API RM_STATUS Dump_GetFFSDump(uint32_t board, FILE* bin, uint32_t userInitiated);
RM_API RM_STATUS Dump_DeleteFFSDump(uint32_t board);
/* Frames an image for a ".bin" file. RM_STATUS_ERROR_WRITING_FILE when it does not reach the file.
 * Null: bin gives 179; image must not be null. */
RM_API RM_STATUS Dump_BuildFFSBinFile(const void* image, uint32_t length, FILE* bin, uint32_t userInitiated);

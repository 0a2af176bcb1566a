/* Boot from SAN: the settings of a port for x86 BIOS, EFI and OpenBoot boot code. Records are the caller's. */
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

/* The value of a setting that the board does not have. */
#define RM_BOOT_NOT_APPLICABLE 0xFFFFFFFFu

/* Only `value` is read from the adapter and written to it; the rest informs the agent. */
typedef struct RM_BOOT_PARAM {
  uint32_t value;
  uint32_t defaultValue;
  uint32_t minimum;
  uint32_t maximum;
} RM_BOOT_PARAM;
static_assert(sizeof(RM_BOOT_PARAM) == 16, "RM_BOOT_PARAM");

/* Places in `entries`. Entries 4 and 5 are unused; the others are options whose meaning is the boot code's. */
#define RM_BOOT_ENTRY_ENABLE 0u
#define RM_BOOT_ENTRY_LINK_SPEED 2u /* Gbit/s; 0 is automatic */
#define RM_BOOT_ENTRY_TOPOLOGY 3u
#define RM_BOOT_ENTRY_ALPA 8u /* x86 and EFI */
#define RM_BOOT_ENTRY_OB_ALPA 6u

#define RM_BOOT_DEVICES 8u

typedef struct RM_BOOT_DEVICE_X86 {
  HBA_NAME wwpn;
  uint32_t did; /* 0: none. Its low byte must be a valid AL_PA */
  uint32_t lun; /* 0 to 255 */
} RM_BOOT_DEVICE_X86;

typedef struct RM_BOOT_PARAMS_X86 {
  uint32_t present; /* 1 when the adapter holds such a record */
  RM_BOOT_PARAM entries[14];
  RM_BOOT_DEVICE_X86 devices[RM_BOOT_DEVICES];
} RM_BOOT_PARAMS_X86;
static_assert(sizeof(RM_BOOT_PARAMS_X86) == 356 && offsetof(RM_BOOT_PARAMS_X86, devices) == 228, "RM_BOOT_PARAMS_X86");

typedef struct RM_BOOT_DEVICE_EFI {
  HBA_NAME wwpn;
  uint32_t did;
  uint32_t reserved;
  uint8_t lun[8]; /* the adapter keeps the first two bytes */
} RM_BOOT_DEVICE_EFI;

typedef struct RM_BOOT_PARAMS_EFI {
  uint32_t present;
  RM_BOOT_PARAM entries[13];
  uint32_t reserved;
  RM_BOOT_DEVICE_EFI devices[RM_BOOT_DEVICES];
} RM_BOOT_PARAMS_EFI;
static_assert(sizeof(RM_BOOT_PARAMS_EFI) == 408 && offsetof(RM_BOOT_PARAMS_EFI, devices) == 216, "RM_BOOT_PARAMS_EFI");

typedef struct RM_PACKED RM_NVME_BOOT_DEVICE {
  HBA_NAME NVME_WWPN;
  HBA_NAME NVME_WWNN;
  uint32_t NVME_DeviceId;
  uint16_t reserved0;
  uint32_t NameSpaceID;
  char HostNQN[256];
  char SubNQN[256];
  uint8_t UUID[16];
  uint32_t reserved1;
} RM_NVME_BOOT_DEVICE;
static_assert(sizeof(RM_NVME_BOOT_DEVICE) == 558 && offsetof(RM_NVME_BOOT_DEVICE, SubNQN) == 282,
              "RM_NVME_BOOT_DEVICE");

typedef struct EFI_NVME_STRUCT {
  uint8_t signature[4]; /* "NVME" */
  uint32_t version;
  uint32_t NVME_Enable; /* 0, 1 or RM_BOOT_NOT_APPLICABLE */
  RM_NVME_BOOT_DEVICE devices[RM_BOOT_DEVICES];
  uint8_t reserved[642];
  uint16_t NvmeObjectRegionEndSig;
} EFI_NVME_STRUCT;
static_assert(sizeof(EFI_NVME_STRUCT) == 5120 && offsetof(EFI_NVME_STRUCT, reserved) == 4476, "EFI_NVME_STRUCT");

typedef struct RM_BOOT_PARAMS_EFI_V2 {
  RM_BOOT_PARAMS_EFI efi;
  uint8_t reserved[128];
  EFI_NVME_STRUCT nvme;
} RM_BOOT_PARAMS_EFI_V2;
static_assert(sizeof(RM_BOOT_PARAMS_EFI_V2) == 5656 && offsetof(RM_BOOT_PARAMS_EFI_V2, nvme) == 536,
              "RM_BOOT_PARAMS_EFI_V2");

typedef struct RM_BOOT_PARAMS_OB {
  uint32_t present;
  RM_BOOT_PARAM entries[9];
  uint32_t reserved0;
  HBA_NAME wwpn;
  uint32_t did;
  uint32_t deviceByte; /* 0 to 255 */
  uint8_t lun[8];
  uint32_t setting; /* 0 to 65535 */
  uint32_t reserved1;
} RM_BOOT_PARAMS_OB;
static_assert(sizeof(RM_BOOT_PARAMS_OB) == 184 && offsetof(RM_BOOT_PARAMS_OB, wwpn) == 152 &&
                  offsetof(RM_BOOT_PARAMS_OB, setting) == 176,
              "RM_BOOT_PARAMS_OB");

/* Read the settings; a port that has none gives a record with `present` 0. A null record prints the raw regions on the
 * console instead. The V2 call creates the NVMe boot object when the port lacks it. Null: params may be null. */
RM_API RM_STATUS LRM_GetBootParamsX86(HBA_NAME wwpn, RM_BOOT_PARAMS_X86* params);
RM_API RM_STATUS LRM_GetBootParamsEFI(HBA_NAME wwpn, RM_BOOT_PARAMS_EFI* params);
RM_API RM_STATUS LRM_GetBootParamsEFI_V2(HBA_NAME wwpn, RM_BOOT_PARAMS_EFI_V2* params);
RM_API RM_STATUS LRM_GetBootParamsOB(HBA_NAME wwpn, RM_BOOT_PARAMS_OB* params);

/* Validate and write the settings; a null record writes the defaults. RM_STATUS_ERROR_INVALID_VALUE has written
 * nothing. The x86 and EFI calls bring the other's copy into step, and give RM_STATUS_ERROR_BOOT_CONFIG_SYNC when only
 * that fails. Both replace an OpenBoot record, which shares its region with the x86 one. Null: params may be null. */
RM_API RM_STATUS LRM_SetBootParamsX86(HBA_NAME wwpn, const RM_BOOT_PARAMS_X86* params);
RM_API RM_STATUS LRM_SetBootParamsEFI(HBA_NAME wwpn, const RM_BOOT_PARAMS_EFI* params);
RM_API RM_STATUS LRM_SetBootParamsEFI_V2(HBA_NAME wwpn, const RM_BOOT_PARAMS_EFI_V2* params);
RM_API RM_STATUS LRM_SetBootParamsOB(HBA_NAME wwpn, const RM_BOOT_PARAMS_OB* params);

/* The same by board number, without validation. Null: params may be null. */
RM_API RM_STATUS CRM_GetBootParamsX86(uint32_t board, RM_BOOT_PARAMS_X86* params);
RM_API RM_STATUS CRM_GetBootParamsEFI(uint32_t board, RM_BOOT_PARAMS_EFI* params);
RM_API RM_STATUS CRM_GetBootParamsEFI_V2(uint32_t board, RM_BOOT_PARAMS_EFI_V2* params);
RM_API RM_STATUS CRM_GetBootParamsOB(uint32_t board, RM_BOOT_PARAMS_OB* params);
RM_API RM_STATUS CRM_SetBootParamsX86(uint32_t board, const RM_BOOT_PARAMS_X86* params);
RM_API RM_STATUS CRM_SetBootParamsEFI(uint32_t board, const RM_BOOT_PARAMS_EFI* params);
RM_API RM_STATUS CRM_SetBootParamsEFI_V2(uint32_t board, const RM_BOOT_PARAMS_EFI_V2* params);
RM_API RM_STATUS CRM_SetBootParamsOB(uint32_t board, const RM_BOOT_PARAMS_OB* params);

/* What a null record asks for: print the raw regions, */
RM_API RM_STATUS XLRM_GetBootParamsX86Raw(uint32_t board);
RM_API RM_STATUS XLRM_GetBootParamsEFIRaw(uint32_t board);
RM_API RM_STATUS XLRM_GetBootParamsEFIRaw_V2(uint32_t board);
RM_API RM_STATUS XLRM_GetBootParamsOBRaw(uint32_t board);
/* or write the defaults. All but the OpenBoot call store the running port name in region 0. The V2 call gives
 * RM_STATUS_ERROR_INVALID_HANDLE while the port has no NVMe boot object to replace. */
RM_API RM_STATUS XLRM_SetBootParamsX86Init(uint32_t board);
RM_API RM_STATUS XLRM_SetBootParamsEFIInit(uint32_t board);
RM_API RM_STATUS XLRM_SetBootParamsEFIInit_V2(uint32_t board);
RM_API RM_STATUS XLRM_SetBootParamsOBInit(uint32_t board);

/* Zero a record and fill in the limits of its entries. Null: params must not be null. */
RM_API void BFS_InitBootStructX86(RM_BOOT_PARAMS_X86* params);
RM_API void BFS_InitBootStructEFI(RM_BOOT_PARAMS_EFI* params);
RM_API void BFS_InitBootStructEFI_V2(RM_BOOT_PARAMS_EFI_V2* params);
RM_API void BFS_InitBootStructOB(RM_BOOT_PARAMS_OB* params);

/* RM_STATUS_OK or RM_STATUS_ERROR_INVALID_VALUE. They take the port's lock to learn its speeds.
 * Null: params must not be null. */
RM_API RM_STATUS BFS_ValidateBootParamsX86(HBA_NAME wwpn, const RM_BOOT_PARAMS_X86* params);
RM_API RM_STATUS BFS_ValidateBootParamsEFI(HBA_NAME wwpn, const RM_BOOT_PARAMS_EFI* params);
RM_API RM_STATUS BFS_ValidateBootParamsEFI_V2(HBA_NAME wwpn, const RM_BOOT_PARAMS_EFI_V2* params);
RM_API RM_STATUS BFS_ValidateBootParamsOB(HBA_NAME wwpn, const RM_BOOT_PARAMS_OB* params);

#define RM_BOOT_TYPE_X86 1u
#define RM_BOOT_TYPE_EFI 2u
#define RM_BOOT_TYPE_OB 3u

/* Copy a record for a peer: as it is when `swap` is 0, in the other byte order when it is 1. Any other type or flag is
 * RM_STATUS_ERROR_ARG. For the V2 call RM_BOOT_TYPE_EFI is the V2 record.
 * Null: destination and source must not be null. */
RM_API RM_STATUS BFS_XfrBootParams(void* destination, const void* source, uint32_t type, uint32_t swap);
RM_API RM_STATUS BFS_XfrBootParams_V2(void* destination, const void* source, uint32_t type, uint32_t swap);
/* The conversions themselves. Source and destination may be the same record.
 * Null: destination and source must not be null. */
RM_API void BFS_XfrBootParamsX86(RM_BOOT_PARAMS_X86* destination, const RM_BOOT_PARAMS_X86* source);
RM_API void BFS_XfrBootParamsEFI(RM_BOOT_PARAMS_EFI* destination, const RM_BOOT_PARAMS_EFI* source);
RM_API void BFS_XfrBootParamsEFI_V2(RM_BOOT_PARAMS_EFI_V2* destination, const RM_BOOT_PARAMS_EFI_V2* source);
RM_API void BFS_XfrBootParamsOB(RM_BOOT_PARAMS_OB* destination, const RM_BOOT_PARAMS_OB* source);
RM_API void BFS_SwapHbaParam(RM_BOOT_PARAM* destination, const RM_BOOT_PARAM* source);

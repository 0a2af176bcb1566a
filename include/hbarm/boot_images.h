/* Between the boot-parameter records and what the adapter stores. Each image has the size that config_regions.h gives
 * its region; only the calls that say so reach the adapter. */
#pragma once

#include <hbarm/boot_params.h>
#include <hbarm/config_regions.h>

/* Fill a record from images. One without its signature counts as empty. They always succeed.
 * Null: region0, region8, region9, wakeup, params and region10 must not be null. */
RM_API RM_STATUS BFS_BuildBootStructX86(uint32_t board, const void* region0, const void* region8, const void* region9,
                                        const void* wakeup, RM_BOOT_PARAMS_X86* params);
RM_API RM_STATUS BFS_BuildBootStructEFI(uint32_t board, const void* region0, const void* region10, const void* wakeup,
                                        RM_BOOT_PARAMS_EFI* params);
RM_API RM_STATUS BFS_BuildBootStructEFI_V2(uint32_t board, const void* region0, const void* region10,
                                           const void* wakeup, RM_BOOT_PARAMS_EFI_V2* params);
RM_API RM_STATUS BFS_BuildBootStructOB(uint32_t board, const void* region8, const void* wakeup,
                                       RM_BOOT_PARAMS_OB* params);

/* Reads the board's NV parameters and puts the AL_PA in; also when it returns RM_STATUS_ERROR_REGION_NOT_INITIALIZED.
 * Null: image must not be null. */
RM_API RM_STATUS BFS_BuildConfigRegion0(uint32_t board, uint32_t alpa, void* image);
/* Fill an image from a record. They always succeed. Null: params and image must not be null. */
RM_API RM_STATUS BFS_BuildConfigRegion8_X86(const RM_BOOT_PARAMS_X86* params, void* image);
RM_API RM_STATUS BFS_BuildConfigRegion9(const RM_BOOT_PARAMS_X86* params, void* image);
RM_API RM_STATUS BFS_BuildConfigRegion10(uint32_t board, const RM_BOOT_PARAMS_EFI* params, void* image);
RM_API RM_STATUS BFS_BuildConfigRegion8_OB(const RM_BOOT_PARAMS_OB* params, void* image);

/* Turns a name into the order of the boot regions, and back. Null: destination and source must not be null. */
RM_API void BFS_SwapLEWwpnParam(HBA_NAME* destination, const HBA_NAME* source);

/* Read, write and renew the adapter's NVMe boot object. The read creates one that is missing.
 * Null: object must not be null. */
RM_API RM_STATUS BFS_ReadEfiNvmeStruct(uint32_t board, EFI_NVME_STRUCT* object);
RM_API RM_STATUS BFS_WriteEfiNvmeStruct(uint32_t board, const EFI_NVME_STRUCT* object);
RM_API RM_STATUS BFS_InitNVMeBootParamsEFI(uint32_t board);
/* From that object to a record's NVMe part, and the other way. They always succeed.
 * Null: object and part must not be null. */
RM_API RM_STATUS BFS_UpdateBootStructEFI(uint32_t board, const EFI_NVME_STRUCT* object, EFI_NVME_STRUCT* part);
RM_API RM_STATUS BFS_BuildEfiNvmeStruct(uint32_t board, const EFI_NVME_STRUCT* part, EFI_NVME_STRUCT* object);

/* These print nothing. Null: image must not be null. */
RM_API void BFS_PrintConfigRegion8_X86(const void* image);
RM_API void BFS_PrintConfigRegion10(const void* image);

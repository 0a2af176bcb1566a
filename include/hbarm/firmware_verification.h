/* Asking whether a firmware file suits an adapter. Nothing here changes the adapter or the file. */
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

/* 0 when the file suits the port's adapter, RM_STATUS_ERROR_INCOMP_IMAGE when it is for another. A damaged file gives
 * one of the other image statuses or an RM_RAW_ code; most refusals are also reported in the system log.
 * Null: path must not be null. */
RM_API RM_STATUS RM_VerifyFirmwareA(uint64_t unused, HBA_NAME wwpn, const char* path);
RM_API RM_STATUS RM_VerifyFirmwareW(uint64_t unused, HBA_NAME wwpn, const char* path);

/* Values of Rsc_subtype. */
#define RM_SRA_AWC 0x01u
#define RM_SRA_DWC 0x02u
#define RM_SRA_PRG 0x04u
#define RM_SRA_BWC 0x10u
#define RM_SRA_FWC 0x20u

/* What a PRG or absolute image was found to be. */
typedef struct Sra {
  uint8_t valid;
  uint8_t Rsc_progtype; /* of a PRG: 1 firmware, 2 boot BIOS, 4 SLI-1, 8 SLI-2, 16 SLI-3 */
  uint16_t Rsc_subtype;
  uint32_t reserved : 8;
  uint32_t Hba_type : 24; /* the image's family code; 0 when none was recognised */
} Sra;
static_assert(sizeof(Sra) == 8, "Sra");

/* fVerified on entry is 0 or this, */
#define RM_VERIFIED_OEM_PLATFORM 3u
/* and on return what the adapter's list of program types says about the image. */
#define RM_VERIFIED_NO_LIST 0u
#define RM_VERIFIED_LISTED 1u
#define RM_VERIFIED_UNLISTED 2u

/* Describes a PRG or absolute image for an adapter family. `vpdProgramTypes` has at most 256 characters and may be
 * empty. 0 does not yet say that the image suits the family: the record does.
 * Null: sra and fVerified give 4; path and vpdProgramTypes may be null, read as empty. */
RM_API RM_STATUS RM_GetSra(const char* path, uint32_t family, Sra* sra, const char* vpdProgramTypes,
                           uint8_t* fVerified);

/* Whether a UFI file suits the converged adapter with this PCI identity. Null: path gives 4. */
RM_API RM_STATUS VerifyCNAFirmware(uint32_t deviceId, uint32_t vendorId, uint32_t subDeviceId, uint32_t subVendorId,
                                   uint32_t hardwareRevision, const char* path);

/* Writing firmware and boot code to an adapter, and resetting it. */
#pragma once

#include <hbarm/adapter_records.h>
#include <hbarm/status.h>
#include <hbarm/types.h>
#include <stdio.h>

/* Writes a .grp, .ufi, .prg, .all, .dwc, .bwc or .fwc file, resets the adapter if that activates it, and reports the
 * outcome in the system log. Besides 0, three statuses mean that the file was written: RM_STATUS_ERROR_REBOOT_REQUIRED,
 * RM_STATUS_ERROR_INT_REBOOT_REQ and RM_STATUS_CHANGES_PENDING. Behind a request that holds the adapter, in this
 * process or another, it waits until that one ends; RM_STATUS_ERROR_BUSY when taking the lock fails 90 times, a second
 * apart. SLI-4 and converged adapters may also answer with an RM_RAW_ code. A well-formed name that no port has gives
 * RM_STATUS_ERROR_ILLEGAL_WWN (5), whose text speaks of the name's form, where LRM_GetHBAAttributes answers
 * RM_STATUS_ERROR_WWN_NOT_FOUND (72); the call then writes to standard output that it cannot find the adapter.
 * Null: fileName gives 4. */
RM_API RM_STATUS LRM_DownloadFirmware(HBA_NAME wwpn, const char* fileName, uint32_t unused);
RM_API RM_STATUS LRM_DownloadFirmwareW(HBA_NAME wwpn, const char* fileName, uint32_t unused);

/* The same after checking that the port is one of this host's: RM_STATUS_ERROR_NOT_VORKAD_PORT when it is not.
 * Null: fileName gives 4. */
RM_API RM_STATUS RM_LocalDownloadFirmware(HBA_NAME wwpn, const char* fileName);
RM_API RM_STATUS RM_LocalDownloadFirmwareW(HBA_NAME wwpn, const char* fileName);

/* Resets the port's adapter; every `kind` gives the same reset. RM_STATUS_ERROR when the reset fails. A name that no
 * port has gives RM_STATUS_ERROR_ILLEGAL_WWN (5), and a sentence on standard output, as LRM_DownloadFirmware does. */
RM_API RM_STATUS LRM_ResetHBA(HBA_NAME wwpn, uint32_t kind);

/* Fills `wakeup` with the board's record and the programs of the DWC area at `areaOffset`; 1 when the area had any,
 * else 0, or RM_RAW_MAILBOX_FAILED. With file kind 2 or selector 1 a boot BIOS in the area makes the adapter load its
 * expansion ROM again. Hold the adapter's lock. Null: file and wakeup give 4. */
RM_API uint32_t BuildWakeupParms2Mb_DWC(uint32_t board, uint32_t fileKind, uint32_t selector, FILE* file,
                                        uint32_t areaOffset, uint32_t unused, RM_WAKEUP_REGION* wakeup);

#define RM_IMAGE_TYPE_ABSOLUTE 1u
#define RM_IMAGE_TYPE_RELATIVE 2u

/* Which of the two an open file holds, or RM_RAW_FILE_READ. Its position stays. Null: file must not be null. */
RM_API uint32_t GetImageType(FILE* file);

/* Does nothing and answers 0. RM_VerifyFirmwareA is the call that judges a file.
 * Null: wwpn and fileName must not be null. */
RM_API RM_STATUS RMDL_VerifyFirmware(const void* wwpn, const void* fileName);

/* Whether the host may boot through a port. */
#pragma once

#include <hbarm/types.h>

#define RM_BOOT_BIOS_ENABLE 0x1u

/* Switches the boot BIOS, or a NIC function's network boot. RM_STATUS_ERROR_BOOT_BIOS_NOT_PRESENT when the flash holds
 * none to switch on. */
RM_API RM_STATUS LRM_SetBootBiosState(HBA_NAME wwpn, uint32_t flags);

/* The state and method (which may be null) of network boot. On a Fibre Channel port it succeeds and does nothing.
 * Null: method may be null. */
RM_API RM_STATUS LRM_SetNetbootParams(HBA_NAME wwpn, uint32_t state, const char* method);

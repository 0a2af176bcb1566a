/* A port's link: its state, and the settings that keep it down or fix its speed. */
#pragma once

#include <hbarm/types.h>

/* The driver's link state, 1 to 7; the last means that the link is held down. RM_STATUS_ERROR on failure.
 * Null: linkState must not be null. */
RM_API RM_STATUS CRM_GetLinkInfo(uint32_t board, uint8_t* linkState);

/* `heldDown` becomes 1 when the port is set to stay down, else 0. Null: heldDown must not be null. */
RM_API RM_STATUS CRM_GetPersistLinkDownCfg(uint32_t board, uint8_t* heldDown);

#define RM_LINK_CODE_AUTO 0xFFFF

/* Sends the adapter's own code for a speed; RM_ATTR_FORCED_LINK_SPEED takes a text instead. */
RM_API RM_STATUS CRM_SetForcedLinkSpeed(HBA_NAME wwpn, int32_t linkCode);

/* What LRM_SetPortEnabled did. */
#define RM_PORT_UNCHANGED 0u
#define RM_PORT_ENABLED 1u /* also any change of a converged function */
#define RM_PORT_DISABLED 5u

/* Lets a port come up, or keeps it down across resets. Enabling a port whose link is held down resets the adapter.
 * RM_STATUS_ERROR_BOOT_PORT refuses to disable a port that the host may boot from. Null: outcome must not be null. */
RM_API RM_STATUS LRM_SetPortEnabled(HBA_NAME wwpn, uint8_t enable, uint8_t* outcome);
RM_API RM_STATUS CRM_SetPortEnabled(HBA_NAME wwpn, int32_t enable, uint8_t* outcome);

/* RM_STATUS_ERROR_NOT_SUPPORTED for a converged function. Null: enabled must not be null. */
RM_API RM_STATUS CRM_isBootEnabled(HBA_NAME wwpn, uint8_t* enabled);

/* The port's RM_ATTR_PHYSICAL_PORT_STATE; 0 when it has none. Null: state must not be null. */
RM_API RM_STATUS CRM_GetPhysPortState(HBA_NAME wwpn, uint8_t* state);

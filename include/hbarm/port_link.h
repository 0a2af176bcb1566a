/* A port's link: its state, and the settings that keep it down or fix its speed. */
#pragma once

#include <hbarm/types.h>

/* The driver's link state, 1 to 7; the last means that the link is held down. RM_STATUS_ERROR on failure. */
RM_API RM_STATUS CRM_GetLinkInfo(uint32_t board, uint8_t* linkState);

/* `heldDown` becomes 1 when the port is set to stay down, else 0. */
RM_API RM_STATUS CRM_GetPersistLinkDownCfg(uint32_t board, uint8_t* heldDown);

#define RM_LINK_CODE_AUTO 0xFFFF

/* Sends the adapter's own code for a speed; RM_ATTR_FORCED_LINK_SPEED takes a text instead. */
RM_API RM_STATUS CRM_SetForcedLinkSpeed(HBA_NAME wwpn, int32_t linkCode);

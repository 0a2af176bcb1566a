/* Asking what a port can do. The first question about a port sends adapter commands, without taking its lock. */
#pragma once

#include <hbarm/types.h>

/* Whether the port has a feature: 0 no, 1 yes, 2 in a restricted form, 255 no such tag. An unknown name gives
 * RM_STATUS_ERROR_NOT_VORKAD_PORT, or RM_STATUS_ERROR before LRM_InitLib. Null: value gives 186. */
RM_API RM_STATUS LRM_GetHBAFeature(HBA_NAME wwpn, uint32_t tag, uint32_t* value);
RM_API RM_STATUS _IntGetHBAFeature(HBA_NAME name, uint32_t tag, uint32_t* value);

/* The answers to the first `size` tags, at most 512, one byte each. Null: answers gives 186. */
RM_API RM_STATUS LRM_GetHBAFeatureList(HBA_NAME wwpn, uint32_t size, uint8_t* answers);
RM_API RM_STATUS _IntGetHBAFeatureList(HBA_NAME name, uint32_t size, uint8_t* answers);

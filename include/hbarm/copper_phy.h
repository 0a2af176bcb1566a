/* The 10GBase-T PHY of a converged port, by port name. */
#pragma once

#include <hbarm/types.h>

/* The tags of the port and its controller in the property tree. A name that is no converged port's fails.
 * Null: adapterTag and portTag must not be null. */
RM_API RM_STATUS GetTags_10GBaseT(HBA_NAME name, uint32_t* adapterTag, uint32_t* portTag);

/* Sets the nominal velocity of propagation that the cable test reckons with. */
RM_API RM_STATUS LRM_DiagSetNVP(HBA_NAME name, uint32_t nvp);
RM_API RM_STATUS CRM_DiagSetNVP(HBA_NAME name, uint32_t nvp);

/* Succeeds for any converged port and applies nothing. */
RM_API RM_STATUS LRM_SetAdvertisedLineRate(HBA_NAME name, uint64_t lineRate);
RM_API RM_STATUS CRM_SetAdvertisedLineRate(HBA_NAME name, uint64_t lineRate);

#include <hbarm/copper_phy.h>

RM_STATUS LRM_DiagSetNVP(HBA_NAME name, uint32_t nvp) { return CRM_DiagSetNVP(name, nvp); }

RM_STATUS LRM_SetAdvertisedLineRate(HBA_NAME name, uint64_t lineRate) {
  return CRM_SetAdvertisedLineRate(name, lineRate);
}

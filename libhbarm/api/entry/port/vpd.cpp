#include <hbarm/vpd.h>

RM_STATUS LRM_GetVPD(HBA_NAME wwpn, void* buffer, uint32_t* size) { return CRM_GetVPD(wwpn, buffer, size); }

RM_STATUS LRM_GetVPDV2(HBA_NAME wwpn, uint32_t kind, void* buffer, uint32_t* size) {
  if (kind == RM_VPD_KIND_FRU) return CRM_GetFRUVPD(wwpn, static_cast<uint8_t*>(buffer), size);
  return CRM_GetVPD(wwpn, buffer, size);
}

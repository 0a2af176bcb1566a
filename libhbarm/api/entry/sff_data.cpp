#include <hbarm/transceiver.h>

RM_STATUS LRM_GetSffData(HBA_NAME wwpn, RM_SFF_DATA* data, uint32_t* size) { return CRM_GetSffData(wwpn, data, size); }

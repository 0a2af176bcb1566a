#include <hbarm/features.h>
#include <hbarm/local_ports.h>

#include "api/entry/frame.h"

using namespace hbarm;

RM_STATUS LRM_GetHBAFeature(HBA_NAME wwpn, uint32_t tag, uint32_t* value) {
  return _IntGetHBAFeature(wwpn, tag, value);
}

RM_STATUS LRM_GetHBAFeatureList(HBA_NAME wwpn, uint32_t size, uint8_t* answers) {
  return _IntGetHBAFeatureList(wwpn, size, answers);
}

RM_STATUS LRM_mplGetAdapterDriverDeviceInstance(HBA_NAME wwpn, uint32_t* instance) {
  *instance = 0;
  return LRM_GetBoardNumber(wwpn, instance);
}

RM_STATUS LRM_mplGetAdapterWwn(HBA_NAME /*unused*/, uint32_t board, HBA_NAME* wwpn) {
  HBA_NAME found{};
  const RM_STATUS status = CvnGetWwpn(board, &found);
  if (status == RM_STATUS_OK) *wwpn = found;
  return status;
}

RM_STATUS LRM_GetAllNodeAddr(HBA_NAME wwpn, uint32_t* list) { return GetAllNodeAddr(&wwpn, list); }

#include <hbarm/wwn_management.h>

RM_STATUS LRM_GetWWNCapability(HBA_NAME wwpn, uint32_t* capability) {
  return _IntWWNMgmtGetCapability(wwpn, capability);
}

RM_STATUS LRM_ReadWWN(HBA_NAME wwpn, uint32_t kind, HBA_NAME* portName, HBA_NAME* nodeName, RM_WWN_STATUS* detail) {
  return _IntWWNMgmtRead(wwpn, kind, portName, nodeName, detail);
}

RM_STATUS LRM_ChangeWWN(HBA_NAME wwpn, HBA_NAME portName, HBA_NAME nodeName, uint32_t type, RM_WWN_STATUS* detail) {
  return _IntWWNMgmtChange(wwpn, portName, nodeName, type, detail);
}

RM_STATUS LRM_RestoreWWN(HBA_NAME wwpn, uint32_t type, RM_WWN_STATUS* detail) {
  return _IntWWNMgmtRestore(wwpn, type, detail);
}

#include "api/npiv/virtual_ports.h"

#include <exception>

#include "api/npiv/virtual_machines.h"

using namespace hbarm;

RM_STATUS LRM_VPList(HBA_NAME wwpn, RM_VPORT_LIST* list) try {
  return VPList(wwpn, list);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS LRM_VPListTargets(HBA_NAME wwpn, HBA_NAME virtualPort, HBA_FCPTARGETMAPPING* targets) try {
  return VPListTargets(wwpn, virtualPort, targets);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS LRM_VPGetAttributes(HBA_NAME wwpn, HBA_NAME virtualPort, RM_VPORT_ATTRIBUTES* attributes) try {
  return VPGetAttributes(wwpn, virtualPort, attributes);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS LRM_VPReadyStatus(HBA_NAME wwpn, uint32_t* readiness, uint32_t* status) {
  return VPReadyStatus(wwpn, readiness, status);
}

RM_STATUS LRM_VPAutoGenGetNext(HBA_NAME wwpn, HBA_NAME* nextWwpn, HBA_NAME* nextWwnn) try {
  return VPAutoGenGetNext(wwpn, nextWwpn, nextWwnn);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS LRM_VPCreate(HBA_NAME wwpn, const void* attributes, void* result) {
  return VPCreate(wwpn, attributes, result);
}

RM_STATUS LRM_VPAutoGenCreate(HBA_NAME wwpn, const void* attributes, void* result) {
  return VPAutoGenCreate(wwpn, attributes, result);
}

RM_STATUS LRM_VPDelete(HBA_NAME wwpn, HBA_NAME virtualPort) try {
  return VPDelete(wwpn, virtualPort);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS LRM_VMGetHostInfo(RM_VM_HOST_INFO* info) { return VMGetHostInfo(info); }

RM_STATUS LRM_ListVM(RM_VM_LIST* list) { return ListVM(list); }

RM_STATUS LRM_GetVMInfo(const char* machineId, RM_VM_INFO* info) { return GetVMInfo(machineId, info); }

RM_STATUS LRM_GetVMFromVPort(HBA_NAME virtualPort, char* machineId) { return GetVMFromVPort(virtualPort, machineId); }

RM_STATUS LRM_GetVPortFromVM(const char* machineId, void* names) { return GetVPortFromVM(machineId, names); }

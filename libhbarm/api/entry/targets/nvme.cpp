#include "api/nvme/nvme.h"

#include "api/entry/frame.h"

using namespace hbarm;

RM_STATUS LRM_GetNvmeSubsystemList(HBA_NAME wwpn, uint64_t a, uint64_t b, RM_NVME_SUBSYSTEM_LIST* list, int32_t type,
                                   int32_t c) {
  traceEntry();
  if (lacksFeature(wwpn, Feature::Nvme)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  return CVN_GetNVMeSubsystemList(wwpn, a, b, list, type, c);
}

RM_STATUS LRM_GetNvmeSubsystemListLinux(uint64_t, uint64_t, uint64_t) { return kNoNvmeService; }

RM_STATUS LRM_SetNvmeSubystemTable(HBA_NAME wwpn, uint8_t a, uint64_t b) {
  traceEntry();
  return CVN_SetNVMeSubsystemTable(wwpn, a, b);
}

RM_STATUS LRM_GetNvmeControllerList(HBA_NAME, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t) {
  traceEntry();
  return CVN_GetNvmeControllerList();
}

RM_STATUS LRM_GetNvmeFeatures(HBA_NAME wwpn, uint64_t a, uint64_t b, uint64_t c, uint16_t d, uint32_t e, uint64_t f,
                              uint8_t g) {
  traceEntry();
  return CVN_GetNvmeFeatures(wwpn, a, b, c, d, e, f, g);
}

RM_STATUS LRM_GetNvmeNamespaceList(HBA_NAME wwpn, uint64_t a, uint64_t b, uint64_t c, uint16_t d, uint32_t e,
                                   uint64_t f, uint8_t g) {
  traceEntry();
  return CVN_GetNvmeNamespaceList(wwpn, a, b, c, d, e, f, g);
}

RM_STATUS LRM_GetNvmeSubsystemNsMapping(HBA_NAME wwpn, uint64_t a, uint64_t b, uint64_t c) {
  traceEntry();
  return CVN_GetNvmeSubsystemNsMapping(wwpn, a, b, c);
}

RM_STATUS LRM_GetNvmeNamespaceAttributes(HBA_NAME wwpn, uint64_t a, uint64_t b, uint64_t c, uint16_t d, uint32_t e,
                                         uint32_t f, uint64_t g, uint32_t h, uint8_t i) {
  traceEntry();
  return CVN_GetNvmeNamespaceAttributes(wwpn, a, b, c, d, e, f, g, h, i);
}

RM_STATUS LRM_GetNvmeControllerAttributes(HBA_NAME wwpn, uint64_t a, uint64_t b, uint64_t c, uint16_t d, uint64_t e,
                                          uint32_t f, uint8_t g) {
  traceEntry();
  return CVN_GetNvmeControllerAttributes(wwpn, a, b, c, d, e, f, g);
}

RM_STATUS LRM_DeleteNamespace(HBA_NAME wwpn, uint64_t a, uint64_t b, uint64_t c, uint16_t d, uint32_t e, uint8_t f) {
  traceEntry();
  return CVN_DeleteNamespace(wwpn, a, b, c, d, e, f);
}

RM_STATUS LRM_CreateNamespace(HBA_NAME wwpn, uint64_t a, uint64_t b, uint64_t c, uint16_t d, uint64_t e, uint64_t f,
                              uint8_t g) {
  traceEntry();
  return CVN_CreateNamespace(wwpn, a, b, c, d, e, f, g);
}

RM_STATUS LRM_AttachNamespace(HBA_NAME wwpn, uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t e) {
  traceEntry();
  return CVN_AttachNamespace(wwpn, a, b, c, d, e);
}

RM_STATUS LRM_DetachNamespace(HBA_NAME wwpn, uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t e) {
  traceEntry();
  return CVN_DetachNamespace(wwpn, a, b, c, d, e);
}

RM_STATUS LRM_GetNvmeLogPage(HBA_NAME wwpn, uint64_t a, uint64_t b, uint64_t c, uint8_t d, uint16_t e, uint64_t f,
                             uint64_t g, uint8_t h) {
  traceEntry();
  return CVN_GetNvmeLogPage(wwpn, a, b, c, d, e, f, g, h);
}

RM_STATUS LRM_GetAllFCTargetPorts(HBA_NAME wwpn, uint64_t a, uint16_t b, uint64_t c) {
  traceEntry();
  return CVN_GetAllFCTargetPorts(wwpn, a, b, c);
}

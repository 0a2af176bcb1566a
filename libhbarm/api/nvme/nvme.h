#pragma once

#include <hbarm/nvme.h>

#include <string_view>

namespace hbarm {

RM_STATUS CVN_GetNVMeSubsystemList(HBA_NAME initiator, uint64_t, uint64_t, RM_NVME_SUBSYSTEM_LIST* list, int32_t type,
                                   int32_t);

/// The controller of the first discovered subsystem on that port whose name begins with `nqn`.
RM_STATUS CVN_GetCtrlID(HBA_NAME initiator, uint64_t, HBA_NAME subsystemPort, std::string_view nqn,
                        uint16_t* controllerId);

/// From "0x" and at least sixteen hexadecimal digits. RM_STATUS_ERROR, with a zero name, for any other text.
RM_STATUS strWwn2HbaName(HBA_NAME* name, std::string_view text);

/// Never finds a name.
constexpr RM_STATUS getSysfsNvmeTargetOSDeviceName(uint32_t, uint32_t, uint64_t, uint64_t) { return RM_STATUS_ERROR; }

// Everything else needs a service that this platform's driver does not have.
inline constexpr RM_STATUS kNoNvmeService = RM_STATUS_ERROR_NOT_SUPPORTED;

constexpr RM_STATUS CVN_SetNVMeSubsystemTable(HBA_NAME, uint8_t, uint64_t) { return kNoNvmeService; }
constexpr RM_STATUS CVN_GetNvmeControllerList() { return kNoNvmeService; }
constexpr RM_STATUS CVN_GetNvmeFeatures(HBA_NAME, uint64_t, uint64_t, uint64_t, uint16_t, uint32_t, uint64_t, uint8_t) {
  return kNoNvmeService;
}
constexpr RM_STATUS CVN_GetNvmeNamespaceList(HBA_NAME, uint64_t, uint64_t, uint64_t, uint16_t, uint32_t, uint64_t,
                                             uint8_t) {
  return kNoNvmeService;
}
constexpr RM_STATUS CVN_GetNvmeSubsystemNsMapping(HBA_NAME, uint64_t, uint64_t, uint64_t) { return kNoNvmeService; }
constexpr RM_STATUS CVN_GetNvmeNamespaceAttributes(HBA_NAME, uint64_t, uint64_t, uint64_t, uint16_t, uint32_t, uint32_t,
                                                   uint64_t, uint32_t, uint8_t) {
  return kNoNvmeService;
}
constexpr RM_STATUS CVN_GetNvmeControllerAttributes(HBA_NAME, uint64_t, uint64_t, uint64_t, uint16_t, uint64_t,
                                                    uint32_t, uint8_t) {
  return kNoNvmeService;
}
constexpr RM_STATUS CVN_DeleteNamespace(HBA_NAME, uint64_t, uint64_t, uint64_t, uint16_t, uint32_t, uint8_t) {
  return kNoNvmeService;
}
constexpr RM_STATUS CVN_CreateNamespace(HBA_NAME, uint64_t, uint64_t, uint64_t, uint16_t, uint64_t, uint64_t, uint8_t) {
  return kNoNvmeService;
}
constexpr RM_STATUS CVN_AttachNamespace(HBA_NAME, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t) {
  return kNoNvmeService;
}
constexpr RM_STATUS CVN_DetachNamespace(HBA_NAME, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t) {
  return kNoNvmeService;
}
constexpr RM_STATUS CVN_GetNvmeLogPage(HBA_NAME, uint64_t, uint64_t, uint64_t, uint8_t, uint16_t, uint64_t, uint64_t,
                                       uint8_t) {
  return kNoNvmeService;
}
constexpr RM_STATUS CVN_GetAllFCTargetPorts(HBA_NAME, uint64_t, uint16_t, uint64_t) { return kNoNvmeService; }

constexpr RM_STATUS SendNvmeAdminCommand(HBA_NAME, uint64_t, uint64_t, uint64_t, int32_t, int32_t) {
  return kNoNvmeService;
}
constexpr RM_STATUS SendNvmeIdentifyCommand(HBA_NAME, uint64_t, uint64_t, uint64_t, int32_t, uint32_t, uint32_t) {
  return kNoNvmeService;
}
constexpr RM_STATUS SendNvmeGetFeatureCommand(HBA_NAME, uint64_t, uint64_t, uint64_t, int32_t, uint32_t, int32_t,
                                              uint32_t, uint32_t) {
  return kNoNvmeService;
}
constexpr RM_STATUS SendNvmeNSAttachmentCommand(HBA_NAME, uint64_t, uint64_t, uint64_t, uint16_t, uint32_t, uint8_t) {
  return kNoNvmeService;
}
constexpr RM_STATUS SendNvmeGetLogPageCommand(HBA_NAME, uint64_t, uint64_t, uint64_t, int32_t, int32_t) {
  return kNoNvmeService;
}
constexpr RM_STATUS SendNvmeNSManagementCommand(HBA_NAME, uint64_t, uint64_t, uint64_t, int32_t, uint64_t, uint8_t) {
  return kNoNvmeService;
}

}  // namespace hbarm

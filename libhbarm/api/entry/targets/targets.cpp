#include <hbarm/targets.h>

#include "api/entry/frame.h"
#include "api/targets/lun_attributes.h"
#include "api/targets/mapping.h"
#include "api/targets/oas.h"
#include "api/targets/scsi_queries.h"

using namespace hbarm;

RM_STATUS LRM_GetFcpTargetMapping(HBA_NAME wwpn, HBA_FCPTARGETMAPPING* mapping) {
  if (IsTargetModeUsingWWN(wwpn)) return RM_STATUS_ERROR_TARGET_MODE;
  if (mapping == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (lacksFeature(wwpn, Feature::TargetMap)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  return readTargetMapping(wwpn, *mapping);
}

RM_STATUS LRM_ScsiInquiry(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, void* data, uint32_t dataSize, void* sense,
                          uint32_t senseSize) {
  return GetScsiInquiry(wwpn, target, lun, mutableBytesAt(data, dataSize), mutableBytesAt(sense, senseSize));
}

RM_STATUS LRM_ScsiReadCapacity(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, void* data, uint32_t dataSize, void* sense,
                               uint32_t senseSize) {
  return GetScsiReadCapacity(wwpn, target, lun, mutableBytesAt(data, dataSize), mutableBytesAt(sense, senseSize));
}

RM_STATUS LRM_ScsiReportLUNs(HBA_NAME wwpn, HBA_NAME target, void* data, uint32_t dataSize, void* sense,
                             uint32_t senseSize) {
  return reportLuns(wwpn, target, mutableBytesAt(data, dataSize), mutableBytesAt(sense, senseSize));
}

RM_STATUS LRM_VpScsiInquiry(HBA_NAME wwpn, HBA_NAME target, HBA_NAME virtualPort, uint64_t lun, void* data,
                            uint32_t dataSize, void* sense, uint32_t senseSize) {
  return GetVpScsiInquiry(wwpn, virtualPort, target, lun, mutableBytesAt(data, dataSize),
                          mutableBytesAt(sense, senseSize));
}

RM_STATUS LRM_VpScsiReadCapacity(HBA_NAME wwpn, HBA_NAME target, HBA_NAME virtualPort, uint64_t lun, void* data,
                                 uint32_t dataSize, void* sense, uint32_t senseSize) {
  return GetVpScsiReadCapacity(wwpn, virtualPort, target, lun, mutableBytesAt(data, dataSize),
                               mutableBytesAt(sense, senseSize));
}

RM_STATUS LRM_VpScsiReportLUNs(HBA_NAME wwpn, HBA_NAME target, HBA_NAME virtualPort, void* data, uint32_t dataSize,
                               void* sense, uint32_t senseSize) {
  return GetVpScsiReportLUNs(wwpn, virtualPort, target, mutableBytesAt(data, dataSize),
                             mutableBytesAt(sense, senseSize));
}

RM_STATUS LRM_GetLunAttributes(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, RM_ATTR_LIST* list, uint32_t* size) try {
  const auto build = [&](AttributeWriter& out) { return buildLunAttributes(wwpn, target, lun, out); };
  return fillAttributeList(list, size, build) == RM_STATUS_OK ? RM_STATUS_OK : RM_STATUS_ERROR;
} catch (const std::exception&) {
  return RM_STATUS_ERROR;
}

RM_STATUS LRM_GetLunList(HBA_NAME wwpn, HBA_NAME target, uint32_t count, void* list) {
  return CVN_GetLunList(wwpn, target, count, list);
}

RM_STATUS LRM_SetLunMask(HBA_NAME wwpn, HBA_NAME target, uint32_t firstLunWord, uint32_t secondLunWord,
                         uint32_t firstMaskWord, uint32_t secondMaskWord) {
  return CVN_SetLunMask(wwpn, target, firstLunWord, secondLunWord, firstMaskWord, secondMaskWord);
}

RM_STATUS LRM_GetLunUnMaskByHba(HBA_NAME wwpn, uint32_t count, void* list) {
  return CVN_GetLunUnMaskByHba(wwpn, count, list);
}

RM_STATUS LRM_GetLunUnMaskByTarget(HBA_NAME wwpn, HBA_NAME target, uint32_t count, void* list) {
  return CVN_GetLunUnMaskByTarget(wwpn, target, count, list);
}

RM_STATUS LRM_RescanLuns(HBA_NAME wwpn, HBA_NAME target) { return CVN_RescanLuns(wwpn, target); }

RM_STATUS LRM_GetOASLunList(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint32_t kind, RM_OAS_LUN_LIST* list) {
  return CVN_GetOASLunList(wwpn, initiator, target, kind, *list);
}

RM_STATUS LRM_GetOASLunListV2(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint32_t kind,
                              RM_OAS_LUN_LIST_V2* list) {
  return CVN_GetOASLunListV2(wwpn, initiator, target, kind, *list);
}

RM_STATUS LRM_SetOASLunState(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint32_t lun, uint32_t state,
                             uint32_t selector) {
  return CVN_SetOASLunState(wwpn, initiator, target, lun, state, selector);
}

RM_STATUS LRM_SetOASLunInfo(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint32_t selector,
                            const RM_OAS_LUN_INFO* info) {
  return CVN_SetOASLunInfo(wwpn, initiator, target, selector, *info);
}

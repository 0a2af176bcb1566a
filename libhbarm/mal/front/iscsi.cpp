#include <hbarm/iscsi.h>
#include <hbarm/mal/enumerations.h>
#include <hbarm/mal/iscsi.h>
#include <hbarm/mal/iscsi_discovery.h>

#include <bitset>
#include <vector>

#include "base/bytes.h"
#include "mal/client/node.h"
#include "mal/front/function_tags.h"
#include "mal/front/iscsi_lookup.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

namespace hbarm {
namespace {

using Qualifiers = std::bitset<UINT16_MAX + 1>;

RM_STATUS lookUp(HBA_NAME name, FunctionTags& tags) {
  return iSCSI_GetTags(name, &tags.controller, &tags.function, &tags.logicalHba, &tags.logicalIndex);
}

/// False when the scan cannot go on.
bool markQualifiersOf(uint32_t board, const void* target, Qualifiers& inUse) {
  HBA_NAME name{};
  if (CvnGetWwpn(board, &name) == RM_STATUS_ERROR) return false;
  if (!iSCSI_IsDravon(name)) return true;
  FunctionTags tags;
  if (lookUp(name, tags) != RM_STATUS_OK) return false;

  MAL_TARGET_PROPERTIES properties{};
  MAL_TAG targetTag = 0;
  if (const RM_STATUS status = iSCSI_getTargetTag(tags.logicalHba, target, &properties, &targetTag)) {
    return status == RM_STATUS_ERROR_NO_SUCH_ENTITY;
  }
  mal::TagList sessions;
  if (MAL_EnumerateTargetSubGroup(targetTag, MAL_TARGET_SESSIONS, &sessions.count, sessions.list)) return false;
  for (const MAL_TAG tag : sessions.first()) {
    MAL_SESSION_PROPERTIES session{};
    if (MAL_GetSessionProperties(tag, &session) != RM_STATUS_OK) return false;
    if (session.ISIDQualifier < inUse.size()) inUse.set(session.ISIDQualifier);
  }
  return true;
}

bool isSamePortal(const MAL_SEND_TARGET_PORTAL& known, const RM_ISCSI_PORTAL& portal) {
  const Bytes address =
      (portal.flags & RM_ISCSI_PORTAL_IPV6) != 0 ? Bytes(known.Address.IPv6.address) : Bytes(known.Address.IPv4);
  return known.PortNumber == portal.port && std::equal(address.begin(), address.end(), portal.address);
}

}  // namespace

bool iSCSI_IsDravon(HBA_NAME name) { return hasFeature(name, Feature::Iscsi); }

RM_STATUS iSCSI_GetTags(HBA_NAME name, MAL_TAG* controller, MAL_TAG* function, MAL_TAG* logicalHba,
                        uint32_t* logicalIndex) {
  if (!iSCSI_IsDravon(name)) {
    iSCSI_WriteDebugLog("Not Dravon board.");
    return RM_STATUS_ERROR_ILLEGAL_MAC;
  }
  RM_STATUS status = CvnGetCNATags(name, controller, function, logicalHba, logicalIndex);
  if (rulesOutTags(status)) {
    iSCSI_WriteDebugLog(
        "Could not get ZARI entity tag.              CvnGetCNATags returned error 0x%08lx.             "
        "Returning RM_STATUS_ERROR_ILLEGAL_MAC.",
        static_cast<unsigned long>(status));
    status = RM_STATUS_ERROR_ILLEGAL_MAC;
  }
  iSCSI_WriteDebugLog("CvnGetCNATags returned: qzTag=%d, PHTag=%d, LHTag=%d, LHIdx=%d", *controller, *function,
                      *logicalHba, *logicalIndex);
  return status;
}

}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_iSCSI_GetQoS(HBA_NAME name, RM_PORT_QOS* qos) {
  constexpr const char* kOperation = "CRM_iSCSI_GetQoS()";
  FunctionTags tags;
  if (const RM_STATUS status = lookUp(name, tags)) return status;
  if (qos == nullptr) return RM_STATUS_ERROR_ARG;
  MAL_ISCSI_LOGICAL_PROPERTIES initiator{};
  if (const RM_STATUS status = MAL_GetiSCSILogicalProperties(tags.logicalHba, &initiator)) {
    iSCSI_WriteDebugLog("%s: MAL_GetiSCSILogicalProperties returned error 0x%08lx.", kOperation,
                        static_cast<unsigned long>(status));
    return status;
  }
  const MAL_ISCSI_QOS& limits = initiator.QoS;
  qos->version = RM_PORT_QOS_VERSION;
  qos->kind = RM_PORT_QOS_ISCSI;
  qos->iscsi = {static_cast<uint16_t>(limits.MinBitsPerSecond), static_cast<uint16_t>(limits.MaxBitsPerSecond),
                static_cast<uint16_t>(limits.MaxBytesPerSecond), static_cast<uint16_t>(limits.MaxIosPerSecond)};
  iSCSI_WriteDebugLog("%s: Current QoS Information\n", kOperation);
  iSCSI_WriteDebugLog("  MaxBytesPerSecond  = %d\n", qos->iscsi.MaxBytesPerSecond);
  iSCSI_WriteDebugLog("  MaxIOsPerSecond    = %d\n", qos->iscsi.MaxIosPerSecond);
  return RM_STATUS_OK;
}

RM_STATUS CRM_NIC_iSCSI_GetVPD(HBA_NAME name, uint8_t* buffer, uint32_t* length) {
  std::fill_n(buffer, *length, uint8_t{0});
  FunctionTags tags;
  if (const RM_STATUS status = tags.lookUpByMac(name)) return status;
  return MAL_GetVPD(tags.function, buffer, length);
}

RM_STATUS CRM_iSCSI_SetBootSession(HBA_NAME name, const void* target, const void* session, uint32_t boot) {
  FunctionTags tags;
  if (const RM_STATUS status = lookUp(name, tags)) return status;
  MAL_TARGET_PROPERTIES targetProperties{};
  MAL_TAG targetTag = 0;
  if (const RM_STATUS status = iSCSI_getTargetTag(tags.logicalHba, target, &targetProperties, &targetTag))
    return status;
  MAL_SESSION_PROPERTIES properties{};
  MAL_TAG sessionTag = 0;
  if (const RM_STATUS status = iSCSI_getSessionTag(targetTag, session, &properties, &sessionTag)) return status;
  if (equalsIgnoringCase(textOf(properties.iSCSIBoot), mal::kNotApplicable)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  return MAL_SetSession_iSCSIBoot(sessionTag, boot);
}

RM_STATUS iSCSI_generateISIDQualifier(const void* target, uint32_t* qualifier) try {
  std::vector<uint32_t> boards;
  if (const RM_STATUS status = listBoards(boards)) return status;
  *qualifier = 0;
  Qualifiers inUse;
  for (const uint32_t board : boards) {
    if (!markQualifiersOf(board, target, inUse)) break;
  }
  if (inUse.all()) return RM_STATUS_ERROR;
  while (inUse[*qualifier]) ++*qualifier;
  return RM_STATUS_OK;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

RM_STATUS iSCSI_getSendTargetPortalTag(MAL_TAG function, const RM_ISCSI_PORTAL* portal, MAL_TAG* tags,
                                       uint32_t* index) {
  MAL_SEND_TARGET_PORTAL portals[MAL_MAX_SEND_TARGET_PORTALS]{};
  uint32_t count = MAL_MAX_INSTANCES;
  if (const RM_STATUS status = MAL_GetSendTargetPortals(function, &count, portals)) {
    iSCSI_WriteDebugLog("%s(): MAL_GetSendTargetPortals() returned: %d", __func__, status);
    return status;
  }
  const auto* match =
      std::find_if(portals, portals + count, [&](const auto& known) { return isSamePortal(known, *portal); });
  if (match == portals + count) {
    iSCSI_WriteDebugLog("%s():  portal not found.", __func__);
    return RM_STATUS_ERROR;
  }
  *index = static_cast<uint32_t>(match - portals);
  count = MAL_MAX_INSTANCES;
  const RM_STATUS status = MAL_EnumerateSendTargetPortals(function, &count, tags);
  if (status != RM_STATUS_OK)
    iSCSI_WriteDebugLog("%s(): MAL_EnumerateSendTargetPortals() returned:  %d", __func__, status);
  return status;
}

uint32_t FindDuplicateTSIH(const MAL_TAG* sessions, uint32_t count) {
  std::array<uint32_t, MAL_MAX_INSTANCES> handles{};
  for (uint32_t i = 0; i < std::min(count, MAL_MAX_INSTANCES); ++i) {
    MAL_SESSION_PROPERTIES session{};
    if (const RM_STATUS status = MAL_GetSessionProperties(sessions[i], &session)) {
      iSCSI_WriteDebugLog(
          "Could not get session properties.                  MAL_GetSessionProperties returned error 0x%08lx.",
          static_cast<unsigned long>(status));
      return status;
    }
    handles[i] = session.SessionTSIH;
  }
  std::sort(handles.begin(), handles.end());
  return std::adjacent_find(std::upper_bound(handles.begin(), handles.end(), 0u), handles.end()) != handles.end();
}

#include <hbarm/converged.h>
#include <hbarm/firmware_params.h>
#include <hbarm/iscsi_unsupported.h>
#include <hbarm/nic.h>

#include "api/attributes/builders.h"
#include "api/attributes/link_speed.h"
#include "base/text.h"
#include "runtime/registry/features.h"

namespace hbarm {
namespace {

RM_STATUS setNumber(HBA_NAME wwpn, RM_ATTR_TAG tag, uint32_t value) {
  constexpr RM_STATUS kLacking = RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  switch (tag) {
    case RM_ATTR_SRIOV_STATE: return CRM_NIC_SetSRIOVEnabled(wwpn, value != 0);
    case RM_ATTR_VEPA_STATE: return CRM_NIC_SetVEPAState(wwpn, value != 0);
    case RM_ATTR_VNTAG_STATE: return CvnCNASetVNTagState(wwpn, value);
    case RM_ATTR_ISCSI_BOOT_STATE: return CRM_iSCSI_SetBootBiosEnabled(wwpn, value);
    case RM_ATTR_PFC_THROTTLE:
      return hasFeature(wwpn, Feature::FcoeFunction) ? CvnCNASetPfcThrottle(wwpn, value) : kLacking;
    case RM_ATTR_FEC_STATE:
      return hasFeature(wwpn, Feature::Fec) ? CRM_SetFecEnable(wwpn, static_cast<uint8_t>(value)) : kLacking;
    default: return RM_STATUS_ERROR_ARG;
  }
}

}  // namespace

RM_STATUS LocalSetAdapterAttribute(HBA_NAME wwpn, RM_ATTR_TAG tag, const void* value, uint32_t length) {
  constexpr uint32_t kLongestText = 256;
  if (value == nullptr) return RM_STATUS_ERROR_ARG;
  if (tag == RM_ATTR_FORCED_LINK_SPEED) {
    if (length == 0 || length > kLongestText) return RM_STATUS_ERROR_ARG;
    // The text goes by its terminator, whatever length came with it.
    const auto* text = static_cast<const char*>(value);
    return setFCLinkSpeedAttr(wwpn, textOf({text, kLongestText}));
  }
  if (length != sizeof(uint32_t)) return RM_STATUS_ERROR_ARG;
  return setNumber(wwpn, tag, ByteReader(bytesAt(value, length)).le32());
}

}  // namespace hbarm

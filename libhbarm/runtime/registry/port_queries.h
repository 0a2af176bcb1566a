// Recorded facts about ports and converged functions. Nothing here takes a lock, asks an adapter or builds the model.
#pragma once

#include <hbarm/types.h>

#include <cstdint>

namespace hbarm {

struct HbaPort;

/// The values of RM_ATTR_PORT_KIND. The port model itself answers only Fc, Fcoe, BrevikFc and Fennix.
enum PortKind : uint32_t {
  kPortKindFc = 0,
  kPortKindIscsi = 1,
  kPortKindFcoe = 2,
  kPortKindNic = 3,
  kPortKindBrevikFc = 4,
  kPortKindBrevikFcoe = 5,
  kPortKindRoce = 6,
  kPortKindFennix = 7,
};

// A tag that the model does not answer gives RM_STATUS_ERROR_NOT_SUPPORTED, a text that the port lacks RM_STATUS_ERROR,
// an unknown port RM_STATUS_ERROR_NOT_VORKAD_PORT. A text that does not fit is cut to `size` without a terminator, and
// RM_ATTR_PORT_NAME_LIST may succeed without writing: pass a zeroed buffer that is one byte larger than `size`.
RM_STATUS GetFCAttrInt32(const HbaPort* port, uint32_t tag, uint32_t* value);
RM_STATUS GetFCAttrInt64(const HbaPort* port, uint32_t tag, uint64_t* value);
RM_STATUS GetFCAttrString(const HbaPort* port, uint32_t tag, char* text, uint32_t size);
RM_STATUS CvnGetFCAttrInt32ByWwn(HBA_NAME wwpn, uint32_t tag, uint32_t* value);
RM_STATUS CvnGetFCAttrInt64ByWwn(HBA_NAME wwpn, uint32_t tag, uint64_t* value);
RM_STATUS CvnGetFCAttrStringByWwn(HBA_NAME wwpn, uint32_t tag, char* text, uint32_t size);
RM_STATUS CvnGetFCAttrInt32ByBoardNum(uint32_t board, uint32_t tag, uint32_t* value);
RM_STATUS CvnGetFCAttrInt64ByBoardNum(uint32_t board, uint32_t tag, uint64_t* value);
RM_STATUS CvnGetFCAttrStringByBoardNum(uint32_t board, uint32_t tag, char* text, uint32_t size);
RM_STATUS CvnGetVpdSerialNumber(HBA_NAME name, char* text, uint32_t size);

/// 0xFFFFFFFF when the board has no port.
uint32_t CvnGetPortNumber(uint32_t board);
bool CvnIsSli4(uint32_t board);
RM_STATUS CvnGetPciIds(uint32_t board, uint16_t* device, uint16_t* vendor, uint16_t* subsystemDevice,
                       uint16_t* subsystemVendor, uint8_t* revision, uint8_t* singleFunction);
bool CvnIsFCoEMapped(uint32_t board);
bool CvnIsRunningInVM();
RM_STATUS CvnUpdateDriverType(uint32_t board, uint8_t driverType);

/// The name of function 0 of the port's adapter.
RM_STATUS CvnGetFunction0(HBA_NAME name, HBA_NAME* function0);
/// From 1 on a board with several ASICs, else 0.
uint32_t CvnGetAsicNumber(HBA_NAME name);
/// The first FCoE function of a converged function's adapter.
RM_STATUS CvnGetFcoeWwpn(HBA_NAME name, HBA_NAME* wwpn);
bool CvnIsQZ2(HBA_NAME name);
RM_STATUS CvnGetPermanentMACFromCurrentMAC(HBA_NAME* permanent, HBA_NAME name);

/// `kind` is one of RM_ERASE_*.
RM_STATUS CvnCNAEraseConfig(HBA_NAME name, int32_t kind, uint32_t unused);

RM_STATUS CvnSetZariDebugLevel(uint32_t level);
bool CvnIsZariRunning();
const char* Feature_GetZariVersion();

/// The code of a converged port's interface type; 0 for an unknown one.
uint32_t MapInterfaceType(const char* name);

bool is_Sriov_SupportedByOs();
bool is_SecureMgmt_Enabled();
bool is_Brevik_CNA(HBA_NAME name);
bool is_Vellor(HBA_NAME name);
/// The one query here that asks the property tree.
bool CvnIsSriovSettable(HBA_NAME name);

}  // namespace hbarm

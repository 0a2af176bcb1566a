// The protocol that the library shares with the driver: its callbacks, the request header and the driver's statuses.
#pragma once

#include <cstdint>

#include "base/namespace.h"
#include "platform/vmkmgmt.h"

namespace hlk {

enum Callback : uint64_t {
  TMFC_MGMT_LIP = 16,
  TMFC_MGMT_RESET = 20,
  TMFC_MGMT_INDUCE_DUMP = 21,
  TMFC_MGMT_MOD_INFO = 95,
  TMFC_MGMT_LOG_MSG = 96,
  TMFC_MGMT_CALL_VER = 97,
  TMFC_MGMT_EVENT_TEST = 98,
  TMFC_MGMT_GET_RAS_CONFIG = 99,
  TMFC_MGMT_SET_RAS_CONFIG = 100,
  TMFC_MGMT_GET_RAS_LOG = 101,
  TMFC_MGMT_WRITE_PCI = 115,
  TMFC_MGMT_READ_PCI = 116,
  TMFC_MGMT_READ_MEM = 117,
  TMFC_MGMT_MBOX = 118,
  TMFC_MGMT_GET_HLK_REV = 119,
  TMFC_MGMT_WRITE_CTLREG = 120,
  TMFC_MGMT_READ_CTLREG = 121,
  TMFC_MGMT_INITBRDS = 122,
  TMFC_MGMT_SETDIAG = 123,
  TMFC_MGMT_GETCFG = 124,
  TMFC_MGMT_SETCFG = 125,
  TMFC_MGMT_WRITE_MEM = 126,
  TMFC_MGMT_GET_VPD = 127,
  TMFC_MGMT_GET_TMFCHLK_INFO = 128,
  TMFC_MGMT_GET_DUMPREGION = 129,
  TMFC_MGMT_LOOPBACK_TEST = 130,
  TMFC_MGMT_LOOPBACK_MODE = 131,
  TMFC_MGMT_VPORT_GET_ATTRIB = 133,
  TMFC_MGMT_VPORT_GET_LIST = 134,
  TMFC_MGMT_VPORT_GET_RESRC = 135,
  TMFC_MGMT_VPORT_GET_NODE_INFO = 136,
  TMFC_MGMT_NPIV_READY = 137,
  TMFC_MGMT_LINKINFO = 138,
  TMFC_MGMT_IOINFO = 139,
  TMFC_MGMT_NODEINFO = 140,
  TMFC_MGMT_SEND_CT = 142,
  TMFC_MGMT_SEND_ELS = 143,
  TMFC_MGMT_HBA_SEND_SCSI = 144,
  TMFC_MGMT_HBA_SEND_FCP = 145,
  TMFC_MGMT_HBA_SEND_MGMT_CMD = 148,
  TMFC_MGMT_HBA_SEND_MGMT_RSP = 149,
  TMFC_MGMT_LIST_BIND = 150,
  TMFC_MGMT_MBOX_SLI_CFG_EXT = 156,
  TMFC_MGMT_MBOX_SLI_CFG_EXT_SUP = 157,
  TMFC_MGMT_HBA_GET_FCF_LIST = 162,
  TMFC_MGMT_HBA_ISSUE_DMP_MBX = 167,
  TMFC_MGMT_HBA_ISSUE_UPD_MBX = 168,
  TMFC_MGMT_GET_LOGICAL_LINK_SPEED = 169,
  TMFC_MGMT_DIAG_MODE_END = 171,
  TMFC_MGMT_GET_FCP_PRIORITY = 172,
  TMFC_MGMT_SET_FCP_PRIORITY = 173,
  TMFC_MGMT_GET_FCP_PRIORITY_FLAG = 174,
  TMFC_MGMT_SET_FCP_PRIORITY_FLAG = 175,
  TMFC_MGMT_GET_PCI_SBDF = 176,
  TMFC_MGMT_VMID_GET_QFPA = 177,
  TMFC_MGMT_VMID_GET_ID_MAPPING = 178,
  TMFC_MGMT_VMID_UPDATE_MAPPING = 179,
  TMFC_MGMT_SET_AUTH_CONFIG_V2 = 180,
  TMFC_MGMT_GET_AUTH_CONFIG_V2 = 181,
  TMFC_MGMT_SET_AUTH_PASSWD_V2 = 182,
  TMFC_MGMT_GET_AUTH_PASSWD_V2 = 183,
  TMFC_MGMT_DEL_AUTH_CONFIG_V2 = 184,
  TMFC_MGMT_PERSIST_AUTH_CONFIG = 185,
  TMFC_MGMT_DEL_AUTH_CONFIG_OBJ = 186,
  TMFC_MGMT_INIT_AUTH = 187,
  TMFC_MGMT_GET_AUTH_STATUS = 188,
  TMFC_MGMT_HBA_ADAPTERATTRIBUTES = 315,
  TMFC_MGMT_HBA_PORTATTRIBUTES = 316,
  TMFC_MGMT_HBA_PORTSTATISTICS = 317,
  TMFC_MGMT_HBA_DISCPORTATTRIBUTES = 318,
  TMFC_MGMT_HBA_WWPNPORTATTRIBUTES = 319,
  TMFC_MGMT_HBA_INDEXPORTATTRIBUTES = 320,
  TMFC_MGMT_HBA_FCPTARGETMAPPING = 321,
  TMFC_MGMT_HBA_SETMGMTINFO = 323,
  TMFC_MGMT_HBA_GETMGMTINFO = 324,
  TMFC_MGMT_HBA_RNID = 325,
  TMFC_MGMT_HBA_REFRESHINFO = 326,
  TMFC_MGMT_HBA_GETEVENT = 327,
  TMFC_MGMT_OAS_GET_LIST = 4117,
  TMFC_MGMT_GET_TRUNK_INFO = 4118,
  TMFC_MGMT_OAS_SET = 4119,
  TMFC_MGMT_OAS_VER = 4120,
};

/// The first parameter of every callback. What the words between the first and the last mean is up to the callback.
struct TMFC_MGMT_HDR {
  uint32_t instance;
  uint32_t offset;       ///< Word 4: an offset, address, register number or index.
  uint32_t length;       ///< Word 8: the length sent, or the size of the buffer offered.
  uint32_t replyLength;  ///< Word 12: the capacity offered, then the length returned.
  uint32_t value;        ///< Word 16: the main argument or result.
  uint32_t extra;        ///< Word 20: a further argument or result.
  uint32_t subcommand;   ///< Word 24.
  uint32_t option;       ///< Word 28: a time-out or a tag.
  uint32_t unused[3];
  uint32_t status;  ///< Word 44: 0, or one of the statuses below.
};
static_assert(sizeof(TMFC_MGMT_HDR) == 48 && offsetof(TMFC_MGMT_HDR, status) == 44);

inline constexpr uint32_t kDriverNoSuchPort = 0x0BAD0003;
inline constexpr uint32_t kDriverTimedOut = 0x0BAD0004;
inline constexpr uint32_t kDriverNoResources = 0x0BAD0006;
inline constexpr uint32_t kDriverNotPossible = 0x0BAD0007;
inline constexpr uint32_t kDriverNoConnection = 0x0BAD000A;
inline constexpr uint32_t kDriverInUse = 0x0BAD000D;
inline constexpr uint32_t kDriverBadParameter = 0x0BAD000E;
inline constexpr uint32_t kDriverNoSuchInitiator = 0x0BAD000F;
inline constexpr uint32_t kDriverNoSuchTarget = 0x0BAD0010;
inline constexpr uint32_t kDriverNoMemory = 0x0BAD0014;
inline constexpr uint32_t kDriverNotSupported = 0x0BAD0020;
inline constexpr uint32_t kDriverNoResponse = 0x0BAD0021;
inline constexpr uint32_t kDriverRuleTableFull = 0x0BAD002B;
inline constexpr uint32_t kDriverRuleConflict = 0x0BAD002C;
inline constexpr uint32_t kDriverNotEnabled = 0x0BAD0030;
inline constexpr uint32_t kDriverBusy = 0x0BAD0039;
inline constexpr uint32_t kDriverAdapterStopped = 0x0BAD005A;
inline constexpr uint32_t kDriverOutOfRange = 0x0BAD005D;
inline constexpr uint32_t kDriverWrongVpdVersion = 0x0BAD0084;
inline constexpr uint32_t kDriverNotStarted = 0x0BAD009B;
inline constexpr uint32_t kDriverListTooLong = 0x0BAD00B4;
inline constexpr uint32_t kDriverNothingChanged = 0x0BAD0100;
inline constexpr uint32_t kDriverInProgress = 0x0BAD0119;

extern const MgmtSignature tmfc_mgmt_signature;

struct CallbackRow {
  const char* name;  ///< Null for the callbacks that are registered but never invoked.
  MgmtCallbackInfo info;
};

const CallbackRow& rowOf(Callback callback);

}  // namespace hlk

// Between the layer's iSCSI records and the agent's.
#pragma once

#include <hbarm/iscsi_records.h>

namespace hbarm {

void iSCSI_CopyFromMal_IPv6Address(RM_ISCSI_PORTAL* to, const uint8_t* address, uint32_t port);

// The agent's side of these records is not defined on this platform, so nothing is copied.
inline void iSCSI_CopyFromMal_IPAddress(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyFromMal_Target(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyFromMal_LoginOptions(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyFromMal_AuthInfo(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyFromMal_SessionStatus(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyFromMal_ConnectionStatus(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyFromMal_ConnectionNegoLoginOptions(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyFromMal_SessionLoginOptions(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyFromMal_SessionStatistics(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyFromMal_ARPTableEntry(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyFromMal_RouteTableEntry(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyToMal_IPAddress(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyToMal_IPv6Address(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyToMal_iSCSIPortal(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyToMal_LoginOptions(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyToMal_AuthInfo(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyToMal_ARPTableEntry(void* /*to*/, const void* /*from*/) {}
inline void iSCSI_CopyToMal_RouteTableEntry(void* /*to*/, const void* /*from*/) {}

}  // namespace hbarm

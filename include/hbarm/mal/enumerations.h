/* The tags of the objects of one class, in the provider's order. `count` is the capacity of `list` on entry, at least
 * MAL_MAX_INSTANCES (else RM_STATUS_ERROR_INSUFFICIENT_BUFF), and the number found on return. An unknown selector gives
 * RM_STATUS_ERROR_INVALID_VALUE. After any failure the list is of no use. */
#pragma once

#include <hbarm/mal/tree.h>

typedef enum MAL_GID {
  MAL_GID_PortDiscoveryAndConfiguration = 0,
  MAL_GID_NicPhysicalHBA = 1,
  MAL_GID_iSCSIPhysicalHBA = 2,
  MAL_GID_iSCSILogicalHBA = 3 /* under an iSCSI function */
} MAL_GID;

enum { MAL_TARGET_PORTALS = 0, MAL_TARGET_SESSIONS = 1, MAL_TARGET_LUNS = 2 };

/* The host's controllers. Null: count and list must not be null. Short: 29, count left as it was. */
RM_API RM_STATUS MAL_EnumerateMelvants(uint32_t* count, MAL_TAG* list);
/* Ports or functions, as a MAL_GID selects. Null: count and list must not be null. Short: 29, count left as it was. */
RM_API RM_STATUS MAL_EnumerateHbas(MAL_TAG controller, uint32_t selector, uint32_t* count, MAL_TAG* list);
/* The iSCSI targets directly under a node. Null: count and list must not be null. Short: 29, count left as it was. */
RM_API RM_STATUS MAL_EnumerateTargets(MAL_TAG node, uint32_t* count, MAL_TAG* list);
/* A target's portals, sessions or LUNs, as a MAL_TARGET_ value selects.
 * Null: count and list must not be null. Short: 29, count left as it was. */
RM_API RM_STATUS MAL_EnumerateTargetSubGroup(MAL_TAG target, uint32_t selector, uint32_t* count, MAL_TAG* list);
/* The discovery portals of an iSCSI function.
 * Null: count and list must not be null. Short: 29, count left as it was. */
RM_API RM_STATUS MAL_EnumerateSendTargetPortals(MAL_TAG function, uint32_t* count, MAL_TAG* list);
/* The firmware modules that feed the event log.
 * Null: count and list must not be null. Short: 29, count left as it was. */
RM_API RM_STATUS MAL_EnumerateExtFatModules(MAL_TAG controller, uint32_t* count, MAL_TAG* list);
/* A port's channels, refreshed first. Null: count and list must not be null. Short: 29, count left as it was. */
RM_API RM_STATUS MAL_EnumerateChannels(MAL_TAG port, uint32_t* count, MAL_TAG* list);
/* The profiles on offer, and the protocols of one.
 * Null: count and list must not be null. Short: 29, count left as it was. */
RM_API RM_STATUS MAL_EnumerateProfiles(MAL_TAG controller, uint32_t* count, MAL_TAG* list);
RM_API RM_STATUS MAL_EnumerateProtocols(MAL_TAG profile, uint32_t* count, MAL_TAG* list);
/* The ports of "ActiveProfile" or "ConfiguredProfile", and the functions of one.
 * Null: profile, count and list must not be null. Short: 29, count left as it was. */
RM_API RM_STATUS MAL_EnumeratePMPorts(MAL_TAG controller, const char* profile, uint32_t* count, MAL_TAG* list);
RM_API RM_STATUS MAL_EnumeratePMPortFunctions(MAL_TAG profilePort, uint32_t* count, MAL_TAG* list);

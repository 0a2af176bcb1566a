/* The records that the iSCSI calls exchange with the agent. */
#pragma once

#include <hbarm/types.h>

#define RM_ISCSI_PORTAL_IPV6 0x1u

typedef struct RM_ISCSI_PORTAL {
  uint8_t address[16]; /* an IPv4 address in the first four */
  uint16_t port;
  uint8_t flags;
} RM_ISCSI_PORTAL;
static_assert(sizeof(RM_ISCSI_PORTAL) == 20, "RM_ISCSI_PORTAL");

/* The library fills the portals and the id; the rest is the agent's. */
typedef struct RM_ISCSI_CONNECTION {
  RM_ISCSI_PORTAL source;
  RM_ISCSI_PORTAL destination;
  RM_ISCSI_PORTAL redirectedDestination;
  uint32_t negotiatedLoginOptions[5];
  uint32_t connectionId;
  uint32_t status;
} RM_ISCSI_CONNECTION;
static_assert(sizeof(RM_ISCSI_CONNECTION) == 88, "RM_ISCSI_CONNECTION");

/* Login authentication. The library touches only the two secrets and their flags; the rest is the agent's. */
typedef struct RM_ISCSI_CHAP_RECORD {
  uint8_t agentBytes0[1028];
  uint8_t initiatorSecret[16];
  uint8_t agentBytes1[240];
  uint8_t targetSecret[16];
  uint8_t agentBytes2[242];
  uint8_t initiatorSecretSet;
  uint8_t targetSecretSet;
} RM_ISCSI_CHAP_RECORD;
static_assert(sizeof(RM_ISCSI_CHAP_RECORD) == 1544 && offsetof(RM_ISCSI_CHAP_RECORD, initiatorSecret) == 1028 &&
                  offsetof(RM_ISCSI_CHAP_RECORD, targetSecret) == 1284 &&
                  offsetof(RM_ISCSI_CHAP_RECORD, initiatorSecretSet) == 1542,
              "RM_ISCSI_CHAP_RECORD");

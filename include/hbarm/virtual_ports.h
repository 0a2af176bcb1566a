/* The NPIV virtual ports of a physical port. A list's count holds the capacity and receives the number of entries; with
 * RM_STATUS_ERROR_MORE_DATA, a number that is enough, and the entries are cleared. */
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

typedef struct RM_VPORT_ENTRY {
  HBA_NAME wwpn;
  HBA_NAME wwnn;
  uint32_t portId;
  uint32_t reserved;
} RM_VPORT_ENTRY;

typedef struct RM_VPORT_LIST {
  uint32_t count;
  HLK_CXX_EXTENSION_BEGIN
  RM_VPORT_ENTRY entries[];
  HLK_CXX_EXTENSION_END
} RM_VPORT_LIST;
static_assert(sizeof(RM_VPORT_ENTRY) == 24 && offsetof(RM_VPORT_LIST, entries) == 4, "RM_VPORT_LIST");

/* Null: list gives 186. Short: 7, needed count written back, the entries cleared. */
RM_API RM_STATUS LRM_VPList(HBA_NAME wwpn, RM_VPORT_LIST* list);

/* The mapped targets that a virtual port sees. Null: targets gives 186. Short: 7, needed count written back. */
RM_API RM_STATUS LRM_VPListTargets(HBA_NAME wwpn, HBA_NAME virtualPort, HBA_FCPTARGETMAPPING* targets);

#define RM_VPORT_ATTRIBUTES_VERSION 3u

/* The driver defines the fields that are named for their place. */
typedef struct RM_PACKED RM_VPORT_ATTRIBUTES {
  uint8_t version; /* in: the caller's, 1 to 3; out: the driver's */
  uint8_t headBytes[3];
  HBA_NAME wwpn;
  HBA_NAME wwnn;
  char name[256];
  uint32_t unused0;
  uint32_t firstWord;
  uint8_t stateBytes[2];
  uint8_t version3Byte;
  uint8_t lastByte;
  uint64_t longWord;
  uint32_t unused1;
  uint64_t version2LongWord;
  uint32_t version2Word;
} RM_VPORT_ATTRIBUTES;
static_assert(sizeof(RM_VPORT_ATTRIBUTES) == 312 && offsetof(RM_VPORT_ATTRIBUTES, version2LongWord) == 300,
              "RM_VPORT_ATTRIBUTES");

/* Writes only the fields that both versions have. Null: attributes gives 186. */
RM_API RM_STATUS LRM_VPGetAttributes(HBA_NAME wwpn, HBA_NAME virtualPort, RM_VPORT_ATTRIBUTES* attributes);

#define RM_VPORT_READY 2u

/* The driver's readiness bits, 0 when they cannot be read; `status` is RM_VPORT_READY or 0.
 * Null: readiness and status give 186. */
RM_API RM_STATUS LRM_VPReadyStatus(HBA_NAME wwpn, uint32_t* readiness, uint32_t* status);

/* The names that the next generated virtual port would get. The first call prepares a record on the adapter; SLI-4
 * boards have no place for it and give RM_STATUS_ERROR_READ_AUTOGEN_REGION. Null: nextWwpn and nextWwnn give 186. */
RM_API RM_STATUS LRM_VPAutoGenGetNext(HBA_NAME wwpn, HBA_NAME* nextWwpn, HBA_NAME* nextWwnn);

/* The host creates and deletes virtual ports: these give RM_STATUS_ERROR_VPORTS_NOT_SUPPORTED.
 * Null: attributes and result must not be null. */
RM_API RM_STATUS LRM_VPCreate(HBA_NAME wwpn, const void* attributes, void* result);
RM_API RM_STATUS LRM_VPAutoGenCreate(HBA_NAME wwpn, const void* attributes, void* result);
RM_API RM_STATUS LRM_VPDelete(HBA_NAME wwpn, HBA_NAME virtualPort);

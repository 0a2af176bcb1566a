/* Virtual ports, and the nodes that a physical or virtual port sees. Each list is the caller's; its count holds the
 * capacity and receives the driver's count, with HLK_MORE_DATA when that is larger. */
#pragma once

#include <hlk/export.h>
#include <hlk/snia.h>
#include <hlk/status.h>

#define HLK_MAX_VPORTS 4096u

typedef struct HLK_VPORT_ENTRY {
  HBA_WWN wwpn;
  HBA_WWN wwnn;
  uint32_t portId;
} HLK_VPORT_ENTRY;
static_assert(sizeof(HLK_VPORT_ENTRY) == 20, "HLK_VPORT_ENTRY");

typedef struct HLK_VPORT_LIST {
  uint32_t count;
  HLK_CXX_EXTENSION_BEGIN
  HLK_VPORT_ENTRY entries[];
  HLK_CXX_EXTENSION_END
} HLK_VPORT_LIST;
static_assert(offsetof(HLK_VPORT_LIST, entries) == 4, "HLK_VPORT_LIST");

/* Null: list must not be null. Short: 7, needed count written back. */
HLK_API uint32_t HLK_VPGetList(uint32_t board, HLK_VPORT_LIST* list);

/* The driver defines the fields that are named for their place. */
typedef struct HLK_PACKED HLK_VPORT_ATTRIB {
  uint8_t version; /* 1 to 3 */
  uint8_t headBytes[3];
  HBA_WWN wwpn;
  HBA_WWN wwnn;
  char name[256];
  uint32_t unused0;
  uint32_t firstWord;
  uint8_t stateBytes[2];
  uint8_t version3Byte;
  uint8_t lastByte;
  uint64_t longWord;
  uint64_t version2LongWord;
  uint32_t version2Word;
  uint8_t unused1[32];
} HLK_VPORT_ATTRIB;
static_assert(sizeof(HLK_VPORT_ATTRIB) == 340 && offsetof(HLK_VPORT_ATTRIB, firstWord) == 280 &&
                  offsetof(HLK_VPORT_ATTRIB, version2LongWord) == 296,
              "HLK_VPORT_ATTRIB");

/* HLK_ILLEGAL_WWN when the driver knows no such virtual port. Null: wwpn and attributes must not be null. */
HLK_API uint32_t HLK_VPGetAttrib(uint32_t board, const HBA_WWN* wwpn, HLK_VPORT_ATTRIB* attributes);

typedef struct HLK_VPORT_RESOURCE {
  uint32_t driverWords[4];
} HLK_VPORT_RESOURCE;
static_assert(sizeof(HLK_VPORT_RESOURCE) == 16, "HLK_VPORT_RESOURCE");

/* HLK_OK or HLK_ERROR. Null: resource and readiness must not be null. */
HLK_API uint32_t HLK_VPGetResource(uint32_t board, HLK_VPORT_RESOURCE* resource);
HLK_API uint32_t HLK_NPIVReadyTest(uint32_t board, uint32_t* readiness);

#define HLK_NODE_UNMAPPED 0x08u

typedef struct HLK_NODE_INFO_ENTRY {
  uint32_t type;
  HBA_SCSIID scsiId;
  HBA_FCPID fcpId;
  uint32_t flags;
} HLK_NODE_INFO_ENTRY;
static_assert(sizeof(HLK_NODE_INFO_ENTRY) == 312 && offsetof(HLK_NODE_INFO_ENTRY, fcpId) == 272 &&
                  offsetof(HLK_NODE_INFO_ENTRY, flags) == 304,
              "HLK_NODE_INFO_ENTRY");

typedef struct HLK_NODE_INFO_LIST {
  uint32_t count;
  HLK_CXX_EXTENSION_BEGIN
  HLK_NODE_INFO_ENTRY entries[];
  HLK_CXX_EXTENSION_END
} HLK_NODE_INFO_LIST;
static_assert(offsetof(HLK_NODE_INFO_LIST, entries) == 8, "HLK_NODE_INFO_LIST");

/* The count is overwritten after a failure too. HLK_NOT_SUPPORTED from a driver without the request.
 * Null: wwpn and list must not be null. */
HLK_API uint32_t HLK_GetAllNodeInfoByWWN(uint32_t board, const HBA_WWN* wwpn, HLK_NODE_INFO_LIST* list);

#define HLK_VPORT_BY_WWPN 2u

typedef struct HLK_VPORT_ID {
  HBA_WWN wwpn;
  uint32_t kind;
} HLK_VPORT_ID;

/* The host, not this interface, creates and deletes virtual ports: these give HLK_NOT_SUPPORTED.
 * Null: attributes, wwpn, port and mapping must not be null. */
HLK_API uint32_t HLK_VPCreate(uint32_t board, void* attributes);
HLK_API uint32_t HLK_VPDelete(uint32_t board, const HBA_WWN* wwpn);
HLK_API uint32_t HLK_VPDeleteV2(uint32_t board, const HLK_VPORT_ID* port, uint32_t version, uint32_t accessKey);
HLK_API uint32_t HLK_GetFcpTargetMappingByWWN(uint32_t board, const HBA_WWN* wwpn, HBA_FCPTARGETMAPPING* mapping);

/* What the driver knows about a board. Every record is the caller's, and every call asks the driver afresh. */
#pragma once

#include <hlk/export.h>
#include <hlk/snia.h>
#include <hlk/status.h>

/* Bits of HLK_DRV_INFO.featureList. */
#define HLK_FEATURE_DIAGNOSTICS 0x1u
#define HLK_FEATURE_PERSIST_LINK_DOWN 0x400u
#define HLK_FEATURE_EXTENDED_SLI_CONFIG 0x1000u
#define HLK_FEATURE_OAS 0x2000u
#define HLK_FEATURE_BRELVO 0x4000u
#define HLK_FEATURE_NVME 0x8000u
#define HLK_FEATURE_BEACON_DURATION 0x10000u
#define HLK_FEATURE_PCI_BUS_RESET 0x20000u
#define HLK_FEATURE_CONGESTION_PARAM 0x40000u
#define HLK_FEATURE_PERSISTENT_TOPOLOGY 0x80000u
#define HLK_FEATURE_LOOP_TOPOLOGY 0x100000u

#define HLK_SLI_4 4u

#define HLK_DRV_INFO_VERSION 4u
#define HLK_DRV_INFO_OLDEST_VERSION 2u

typedef struct HLK_DRV_INFO {
  uint8_t version; /* set by the caller to one of the two above */
  uint8_t driverType;
  uint8_t unused0[2];
  uint8_t interfaceVersion[3];
  uint8_t unused1;
  char driverVersion[16]; /* the two texts are not terminated when they fill their fields */
  char driverName[8];
  uint64_t driverWords[3];
  uint64_t reserved0[3];
  uint32_t portId;
  HBA_WWN wwpn;
  HBA_WWN wwnn;
  char hostName[32];
  uint32_t reserved1;
  uint32_t sliMode;
  uint32_t unused2;
  uint64_t featureList;
} HLK_DRV_INFO;
static_assert(sizeof(HLK_DRV_INFO) == 152 && offsetof(HLK_DRV_INFO, portId) == 80 &&
                  offsetof(HLK_DRV_INFO, hostName) == 100 && offsetof(HLK_DRV_INFO, sliMode) == 136 &&
                  offsetof(HLK_DRV_INFO, featureList) == 144,
              "HLK_DRV_INFO");

/* How HLK_GetDrvInfo and get_sli_mode report every failure. */
#define HLK_NO_DRIVER_INFO 2u

/* Fills a record that the caller has zeroed and given a version. Null: info must not be null. */
HLK_API uint32_t HLK_GetDrvInfo(uint32_t board, HLK_DRV_INFO* info);

/* The board's interface generation, 1 to 4. Null: level must not be null. */
HLK_API uint32_t get_sli_mode(uint32_t board, uint32_t* level);

/* Sets `supported` to 1 when the driver can keep the link down across resets, else to 0. HLK_ERROR on failure.
 * Null: supported must not be null. */
HLK_API uint32_t support_persist_link_disable(uint32_t board, uint8_t* supported);

typedef struct HLK_LINK_INFO {
  uint32_t linkEventCount;
  uint32_t driverWords[3];
  uint32_t portId; /* the low byte is the port's place on a loop */
  uint8_t topology;
  uint8_t a_linkState;
  uint8_t driverBytes[2];
  uint8_t loopMemberCount;
  uint8_t loopMembers[127];
  uint8_t driverTail[16];
} HLK_LINK_INFO;
static_assert(sizeof(HLK_LINK_INFO) == 168 && offsetof(HLK_LINK_INFO, portId) == 16 &&
                  offsetof(HLK_LINK_INFO, a_linkState) == 21 && offsetof(HLK_LINK_INFO, loopMemberCount) == 24,
              "HLK_LINK_INFO");

/* HLK_OK or HLK_ERROR. GetLinkInfo is the older name. Null: info must not be null. */
HLK_API uint32_t HLK_GetLinkInfo(uint32_t board, HLK_LINK_INFO* info);
HLK_API uint32_t GetLinkInfo(uint32_t board, HLK_LINK_INFO* info);

/* The driver's I/O counters; it defines their meaning. */
typedef struct HLK_IO_INFO {
  uint32_t counters[24];
} HLK_IO_INFO;
static_assert(sizeof(HLK_IO_INFO) == 96, "HLK_IO_INFO");

/* HLK_OK or HLK_ERROR. Null: info must not be null. */
HLK_API uint32_t GetIOinfo(uint32_t board, HLK_IO_INFO* info);

#define HLK_MAX_NODES 512u

typedef struct HLK_PACKED HLK_NODE_INFO {
  uint16_t flags;
  uint16_t state;
  uint32_t portId;
  HBA_WWN wwpn;
  HBA_WWN wwnn;
  uint32_t targetId;
} HLK_NODE_INFO;
static_assert(sizeof(HLK_NODE_INFO) == 28, "HLK_NODE_INFO");

/* Clears all HLK_MAX_NODES entries, fills one for each remote node and returns their number: 0 on failure.
 * Null: nodes must not be null. */
HLK_API uint32_t GetNodeInfo(uint32_t board, HLK_NODE_INFO* nodes);

typedef struct HLK_VPD_INFO {
  uint32_t version; /* in: the version wanted; out: the driver's */
  char modelDescription[256];
  char model[80];
  char programTypes[256];
  char channel[20];
} HLK_VPD_INFO;
static_assert(sizeof(HLK_VPD_INFO) == 616 && offsetof(HLK_VPD_INFO, model) == 260 &&
                  offsetof(HLK_VPD_INFO, programTypes) == 340 && offsetof(HLK_VPD_INFO, channel) == 596,
              "HLK_VPD_INFO");

#define HLK_VPD_VERSION 1u
#define HLK_VPD_REFUSED 1u
#define HLK_VPD_FAILED 3u

/* HLK_VPD_REFUSED when the driver does not serve the record's version, HLK_VPD_FAILED on any other failure. Both leave
 * the record as it was. Null: vpd must not be null. */
HLK_API uint32_t GetVPDInfo(uint32_t board, HLK_VPD_INFO* vpd);

#define HLK_MAX_CFG_PARAMS 80u

/* Bits of HLK_CFG_PARAM.flags. */
#define HLK_CFG_EXPORTED 0x1u
#define HLK_CFG_HIDDEN 0x2u
#define HLK_CFG_PER_PORT 0x4u
#define HLK_CFG_GLOBAL 0x8u

typedef struct HLK_CFG_PARAM {
  char name[32];
  uint32_t low;
  uint32_t high;
  uint32_t defaultValue;
  uint32_t current;
  uint16_t flags;
  uint16_t changeState; /* when a change takes effect, in the driver's code */
  char description[80];
} HLK_CFG_PARAM;
static_assert(sizeof(HLK_CFG_PARAM) == 132, "HLK_CFG_PARAM");

/* Clears all HLK_MAX_CFG_PARAMS rows, reads the driver's parameters and returns their number: 0 on failure.
 * Null: rows must not be null. */
HLK_API uint32_t GetCfgParam(uint32_t board, HLK_CFG_PARAM* rows);

/* Sets the parameter in row `index` of that list. HLK_OK or HLK_ERROR. */
HLK_API uint32_t SetCfgParam(uint32_t board, uint32_t index, uint32_t value);

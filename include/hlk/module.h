/* The driver module itself, and where a port sits. The driver writes straight into the caller's records. */
#pragma once

#include <hlk/export.h>
#include <hlk/status.h>

#define HLK_MODULE_INFO_SIZE 6276u
#define HLK_LOG_MESSAGE_SIZE 64u
#define HLK_PCI_IDS_SIZE 24u

typedef struct HLK_SIGNATURE {
  uint32_t version;
  char name[32];
  char vendor[32];
  uint32_t callbackCount;
} HLK_SIGNATURE;
static_assert(sizeof(HLK_SIGNATURE) == 72, "HLK_SIGNATURE");

/* These four return 0, the platform's error or the driver's own status. The driver defines what they carry.
 * Null: info and message must not be null. */
HLK_API uint32_t ModInfo(void* info);
HLK_API uint32_t LogMsg(const void* message);
/* Both sides' idea of the interface, for the caller to compare. Null: driver and library must not be null. */
HLK_API uint32_t CallVer(HLK_SIGNATURE* driver, HLK_SIGNATURE* library);
HLK_API uint32_t EventTest(uint32_t board, uint32_t first, uint32_t second);

/* HLK_OK or HLK_ERROR. Null: ids must not be null. */
HLK_API uint32_t HLK_GetPCIIds(uint32_t board, void* ids);

#define HLK_TRUNK_MEMBERS 0xF0u /* of `links`: bit 4 for link 0, and so on */

typedef struct HLK_TRUNK_INFO {
  uint8_t driverByte;
  uint8_t links;
  uint8_t driverBytes[4];
  uint16_t trunkValue;
  uint8_t driverTail[4];
} HLK_TRUNK_INFO;
static_assert(sizeof(HLK_TRUNK_INFO) == 12, "HLK_TRUNK_INFO");

#define HLK_TRUNK_UNKNOWN_REQUEST 3u

/* HLK_NOT_SUPPORTED when the port cannot trunk, HLK_MORE_DATA without a record. Null: info gives 7. */
HLK_API uint32_t HLK_GetTrunkInfo(uint32_t board, HLK_TRUNK_INFO* info);

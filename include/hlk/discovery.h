/* Finding the boards and changing their state. A board is one Fibre Channel port that the driver serves; every other
 * call names it by the number that the last discovery gave it. Discover from one thread, before boards are in use. */
#pragma once

#include <hlk/export.h>

#define HLK_MAX_BOARDS 32u
#define HLK_NO_INSTANCE 0xFFFFFFFFu

/* Bits of the discovery flags. */
#define HLK_BRD_FLAG_ADAPTER_BYTE_ORDER 0x100u /* the host keeps numbers as the adapter does */
#define HLK_BRD_FLAG_SWAPPED_BYTE_ORDER 0x200u
#define HLK_BRD_FLAG_VARIANT 0x20000u

typedef struct HLK_PACKED HLK_DIAG_ENV {
  uint32_t callerWords[7]; /* left alone by discovery */
  uint32_t pciId;          /* vendor id in bits 0-15, device id in bits 16-31 */
  uint32_t pciBus;
  uint32_t pciSlot;
  uint8_t callerBytes[3]; /* left alone by discovery */
  uint8_t driverInstance;
  uint32_t flags;
  int32_t state; /* negative when the port is offline */
  uint64_t driverWords[6];
} HLK_DIAG_ENV;
static_assert(sizeof(HLK_DIAG_ENV) == 100, "HLK_DIAG_ENV");

typedef struct HLK_PACKED HLK_BRD_INFO {
  uint32_t callerWords[7]; /* left alone by discovery */
  uint32_t pciId;          /* vendor id in bits 0-15, device id in bits 16-31 */
  uint32_t pciBus;
  uint32_t pciSlot;
  uint8_t pciFunction;
  uint8_t recordKind; /* always 10 */
  uint16_t driverInstance;
  uint32_t flags;
  int32_t state; /* negative when the port is offline */
  uint64_t driverWords[7];
} HLK_BRD_INFO;
static_assert(sizeof(HLK_BRD_INFO) == 108, "HLK_BRD_INFO");

/* Discovers the boards into the caller's HLK_MAX_BOARDS records and returns their number: 0 without a driver.
 * Null: records must not be null. */
HLK_API uint32_t InitDiagEnv(HLK_DIAG_ENV* records);

/* The same for `capacity` records. Boards beyond them are counted and can be used, but are not stored.
 * Null: records must not be null. */
HLK_API uint32_t HLK_InitDiagEnv(HLK_BRD_INFO* records, uint32_t capacity);

/* Each discovery registers with the driver once; these give one registration back. They return null. */
HLK_API void* HLK_FreeDiagEnv(void);
HLK_API void* FreeDiagEnv(void);

/* The driver instance behind a board; HLK_NO_INSTANCE from HLK_MAX_BOARDS upwards. */
HLK_API uint32_t getDrvBrdNum(uint32_t board);

/* Modes of SetBrdEnv. The first three changes are answered with their own number as the new state. */
#define DDI_SHOW 0u
#define DDI_ONDI 1u     /* online */
#define DDI_OFFDI 2u    /* offline, once any other user's offline period has ended (30 s at most) */
#define DDI_INITFFDI 3u /* warm start */
#define DDI_OFFDI_NOW 5u
/* Its answer to an unknown mode and to every failure. */
#define DDI_FAILED 0u

/* Queries or changes a board's state and returns the state that the driver reports. */
HLK_API uint32_t SetBrdEnv(uint32_t board, uint32_t mode);

/* SetBrdEnv on every board in turn. Returns the last answer; the first DDI_FAILED ends the walk. */
HLK_API uint32_t SetDiagEnv(uint32_t mode);

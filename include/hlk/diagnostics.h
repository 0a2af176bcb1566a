/* What tests and dumps need of the driver. Hold the adapter's long-task lock from the first step to the last. */
#pragma once

#include <hlk/export.h>
#include <hlk/status.h>

#define HLK_LOOPBACK_NONE 0u /* HLK_ConfigLoopbackV2 with a speed only */
#define HLK_LOOPBACK_INTERNAL 1u
#define HLK_LOOPBACK_EXTERNAL 2u
#define HLK_LOOPBACK_ANY_SPEED 0xFFFFFFFFu
#define HLK_MAX_LOOPBACK_BYTES 65536u

/* Results beside HLK_OK and HLK_ERROR. */
#define HLK_LOOPBACK_TIMEOUT 2u
#define HLK_LOOPBACK_BAD_MODE 3u
#define HLK_LOOPBACK_BUSY 3u    /* from HLK_RunLoopbackTest */
#define HLK_LOOPBACK_NO_LINK 6u /* likewise */

/* Puts the port into loopback until HLK_EndLoopback. */
HLK_API uint32_t HLK_ConfigLoopback(uint32_t board, uint32_t mode, uint32_t timeout);
HLK_API uint32_t HLK_ConfigLoopbackV2(uint32_t board, uint32_t linkSpeed, uint32_t mode, uint32_t timeout);

typedef struct HLK_LOOPBACK {
  uint32_t bufSize; /* of each of the two buffers */
  const void* transmit;
  void* receive;
} HLK_LOOPBACK;

/* Sends the data around the loop; the caller compares what came back. Null: test must not be null. */
HLK_API uint32_t HLK_RunLoopbackTest(uint32_t board, const HLK_LOOPBACK* test);
HLK_API uint32_t HLK_EndLoopback(uint32_t board);

/* The code of HLK_SetDumpEnv that forces a firmware dump. */
#define DDI_FORCE_DUMP 4u

/* Takes DDI_SHOW, DDI_ONDI, DDI_OFFDI or DDI_INITFFDI on a board before SLI-4, and DDI_FORCE_DUMP on any. Returns the
 * state reached, or DDI_FAILED; but HLK_ERROR, which reads as DDI_ONDI, when the board cannot be asked its level. */
HLK_API uint32_t HLK_SetDumpEnv(uint32_t board, uint32_t code);

#define HLK_DUMP_REGION_TOO_LONG 3u
#define HLK_DUMP_REGION_UNKNOWN 4u

/* A region that the driver keeps for a board before SLI-4. `length` holds the capacity and receives the region's whole
 * length, also after a failure. At most 16 bytes are copied. Null: buffer and length must not be null. */
HLK_API uint32_t HLK_GetDriverDumpRegion(uint32_t board, uint32_t region, void* buffer, uint32_t* length);

/* Generic-services (CT) and link-services (ELS) frames, and commands to the FCoE ASIC. Every buffer is the caller's. */
#pragma once

#include <hlk/export.h>
#include <hlk/snia.h>
#include <hlk/status.h>

#define HLK_MAX_CT_BYTES 245760u
#define HLK_MAX_ELS_BYTES 1024u

/* The failures of GetCTInfo. */
#define HLK_CT_ADAPTER_STOPPED (-1)
#define HLK_CT_NO_MEMORY (-2)
#define HLK_CT_TOO_LONG (-3)
#define HLK_CT_FAILED (-4)

/* Sends a request to a well-known address (0xFFFFxx) and returns the number of response bytes copied: 0 when none came
 * in time. Null: request and response must not be null. */
HLK_API int GetCTInfo(uint32_t board, uint32_t destination, const void* request, uint32_t requestLength, void* response,
                      uint32_t responseCapacity);

/* The same to the service that the request's GS_TYPE names. `responseLength` holds the capacity and receives the
 * length. HLK_OK or HLK_ERROR. Null: request, response and responseLength must not be null. */
HLK_API uint32_t SendCTPassThru(uint32_t board, const void* request, uint32_t requestLength, void* response,
                                uint32_t* responseLength);

/* The failures of the two management calls. */
#define HLK_MGMT_INVALID_TAG 250u
#define HLK_MGMT_FAILED 252u
#define HLK_MGMT_LINK_UNAVAILABLE 253u
#define HLK_MGMT_TIMEOUT 254u
#define HLK_MGMT_OVERFLOW 255u

/* Sends a management request to another port. `response` holds HLK_MAX_CT_BYTES; `responseLength` receives the length,
 * with HLK_MGMT_OVERFLOW the length needed.
 * Null: destination, request, response and responseLength must not be null. */
HLK_API uint32_t SendMgmtCommand(uint32_t board, const HBA_WWN* destination, const void* request,
                                 uint32_t requestLength, void* response, uint32_t* responseLength, uint32_t tag);

/* Answers the request that the port received under `tag`. Null: data must not be null. */
HLK_API uint32_t SendMgmtResponse(uint32_t board, const void* data, uint32_t length, uint32_t tag);

typedef struct HLK_ELS_DEST {
  uint8_t reserved[8];
  HBA_WWN wwpn;
} HLK_ELS_DEST;
static_assert(sizeof(HLK_ELS_DEST) == 16, "HLK_ELS_DEST");

#define HLK_ELS_UNREACHABLE 3u

/* `response` holds HLK_MAX_ELS_BYTES; `responseLength` receives the length, with HLK_MORE_DATA the length needed.
 * Null: destination, request, response and responseLength must not be null. */
HLK_API uint32_t HLK_SendELSCmd(uint32_t board, const HLK_ELS_DEST* destination, const void* request, uint32_t length,
                                void* response, uint32_t* responseLength);

/* This driver has no channel to the ASIC: HLK_NOT_SUPPORTED, with nothing read or written.
 * Null: command, response and responseLength must not be null. */
HLK_API uint32_t HLK_SendKettorCommand(uint32_t board, const void* command, uint32_t commandLength, void* response,
                                       uint32_t* responseLength);

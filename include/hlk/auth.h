/* FC-SP DH-CHAP authentication of SLI-4 boards. The caller's records go to the driver as they are, and are neither
 * copied nor logged. A call returns 0, the platform's error, one of the statuses below, or HLK_ERROR when the board
 * cannot be asked its level. Hold the adapter's lock. */
#pragma once

#include <hlk/export.h>
#include <hlk/snia.h>
#include <hlk/status.h>

/* Of the driver's statuses (0x8001-0x8011, 0x8030-0x8034, 0x8040), those that callers tell apart. */
#define HLK_AUTH_NOT_CONFIGURED 0x8001u
#define HLK_AUTH_NOT_ALLOWED 0x8009u /* also the answer of a board before SLI-4 */
#define HLK_AUTH_NO_MEMORY 0x800Au
#define HLK_AUTH_SOME_ENTRIES_FAILED 0x8032u

#define HLK_AUTH_CONFIG_VERSION 1u
#define HLK_MAX_AUTH_ENTRIES 16u
#define HLK_AUTH_BIDIRECTIONAL 0x01u

typedef struct HLK_AUTH_ENTRY {
  HBA_WWN localWwpn;
  HBA_WWN remoteWwpn;
  uint16_t timeout;
  uint8_t mode;
  uint8_t flags;
  uint8_t typePriority[4];
  uint8_t hashPriority[4];
  uint8_t groupPriority[8];
  uint32_t reauthenticationInterval;
  uint32_t status; /* out, with HLK_AUTH_SOME_ENTRIES_FAILED */
  uint32_t reserved;
} HLK_AUTH_ENTRY;
static_assert(sizeof(HLK_AUTH_ENTRY) == 48 && offsetof(HLK_AUTH_ENTRY, status) == 40, "HLK_AUTH_ENTRY");

typedef struct HLK_AUTH_CONFIG {
  uint32_t version;
  uint32_t count;
  uint32_t reserved;
  HLK_AUTH_ENTRY entries[HLK_MAX_AUTH_ENTRIES];
} HLK_AUTH_CONFIG;
static_assert(sizeof(HLK_AUTH_CONFIG) == 780, "HLK_AUTH_CONFIG");

#define HLK_AUTH_SECRET_NOT_SET 3u

typedef struct HLK_AUTH_SECRET {
  uint16_t length;
  uint16_t kind;
  uint8_t bytes[128];
} HLK_AUTH_SECRET;

typedef struct HLK_AUTH_PASSWORD {
  HBA_WWN localWwpn;
  HBA_WWN remoteWwpn;
  HLK_AUTH_SECRET local;
  HLK_AUTH_SECRET remote;
} HLK_AUTH_PASSWORD;
static_assert(sizeof(HLK_AUTH_PASSWORD) == 280 && offsetof(HLK_AUTH_PASSWORD, remote) == 148, "HLK_AUTH_PASSWORD");

#define HLK_AUTH_LOCAL_AUTHENTICATED 0x01u
#define HLK_AUTH_REMOTE_AUTHENTICATED 0x02u

typedef struct HLK_AUTH_STATUS {
  HBA_WWN localWwpn;
  HBA_WWN remoteWwpn;
  uint8_t state;
  uint8_t failureReason;
  uint8_t driverBytes[3];
  uint8_t authenticated;
  uint8_t driverTail[18];
} HLK_AUTH_STATUS;
static_assert(sizeof(HLK_AUTH_STATUS) == 40 && offsetof(HLK_AUTH_STATUS, authenticated) == 21, "HLK_AUTH_STATUS");

/* Null: status and config must not be null. */
HLK_API uint32_t HLK_InitiateAuthentication(uint32_t board, HBA_WWN localWwpn, HBA_WWN remoteWwpn);
HLK_API uint32_t HLK_GetAuthStatus(uint32_t board, HLK_AUTH_STATUS* status);
HLK_API uint32_t HLK_SetAuthConfigV2(uint32_t board, HLK_AUTH_CONFIG* config);

/* `selection` is a remote port's name, eight 0xFF bytes for all pairs, or zero for the pair in the first entry.
 * Null: config must not be null. */
HLK_API uint32_t HLK_GetAuthConfigV2(uint32_t board, HBA_WWN selection, HLK_AUTH_CONFIG* config, uint8_t allAdapters);

/* Null: password must not be null. */
HLK_API uint32_t HLK_SetAuthPasswordV2(uint32_t board, const HLK_AUTH_PASSWORD* password);
HLK_API uint32_t HLK_GetAuthPasswordV2(uint32_t board, HLK_AUTH_PASSWORD* password, uint8_t allAdapters);

/* Deletes the pairs that `config` names; with any `all` but 0 every pair, and `config` is not used.
 * Null: config must not be null. */
HLK_API uint32_t HLK_DeleteAuthConfigV2(uint32_t board, HLK_AUTH_CONFIG* config, uint8_t all);

/* Stores the driver's table on the adapter, and removes it from there. */
HLK_API uint32_t HLK_PersistAuthConfig(uint32_t board);
HLK_API uint32_t HLK_DeleteAuthConfigObject(uint32_t board);

/* The first generation of the interface: HLK_NOT_SUPPORTED. Null: config, password and list must not be null. */
HLK_API uint32_t HLK_GetAuthConfig(uint32_t board, void* config);
HLK_API uint32_t HLK_SetAuthConfig(uint32_t board, void* config);
HLK_API uint32_t HLK_DeleteAuthConfig(uint32_t board, void* config);
HLK_API uint32_t HLK_GetAuthPassword(uint32_t board, void* password);
HLK_API uint32_t HLK_SetAuthPassword(uint32_t board, void* password);
HLK_API uint32_t HLK_EnableAuthentication(uint32_t board);
HLK_API uint32_t HLK_DisableAuthentication(uint32_t board);
HLK_API uint32_t HLK_GetAuthConfigList(uint32_t board, void* list);

/* FC-SP DH-CHAP authentication of SLI-4 Fibre Channel ports. Failures of the driver are RM_STATUS_AUTH_STATUS codes. A
 * call that changes something locks every port of the adapter, and gives RM_STATUS_ERROR_BUSY when it cannot. */
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>
#include <hlk/auth.h>

/* What the reader selects; any other kind selects every pair. */
#define RM_AUTH_BY_REMOTE_PORT 1u /* the name in the first entry's localWwpn */
#define RM_AUTH_BY_PAIR 2u        /* both names of the first entry */

typedef struct RM_AUTH_CONFIG_LIST {
  uint32_t unused0;
  uint32_t count;
  uint32_t entityKind;
  uint32_t unused1;
  HLK_CXX_EXTENSION_BEGIN
  HLK_AUTH_ENTRY entries[];
  HLK_CXX_EXTENSION_END
} RM_AUTH_CONFIG_LIST;
static_assert(offsetof(RM_AUTH_CONFIG_LIST, entries) == 16, "RM_AUTH_CONFIG_LIST");

/* The count holds the capacity and receives the number of entries; what does not fit is left out.
 * Null: list gives 1. */
RM_API RM_STATUS LRM_GetAuthenticationConfigV2(HBA_NAME wwpn, RM_AUTH_CONFIG_LIST* list, uint8_t allAdapters);

/* Writes up to HLK_MAX_AUTH_ENTRIES entries and stores the table on the adapter. With
 * RM_STATUS_AUTH_STATUS_GENERAL_ERROR, each entry that failed has its own status and the others are in force.
 * Null: list gives 1. */
RM_API RM_STATUS LRM_SetAuthenticationConfigV2(HBA_NAME wwpn, RM_AUTH_CONFIG_LIST* list);

/* Deletes the pairs that the list names in the same way; when `all` is exactly 1, every pair, without a list.
 * Null: list gives 1. */
RM_API RM_STATUS LRM_DeleteAuthenticationConfigV2(HBA_NAME wwpn, RM_AUTH_CONFIG_LIST* list, int32_t all);

/* The record names the pair. The reader gives RM_STATUS_AUTH_STATUS_NOT_CONFIGURED when neither secret is set.
 * Null: secrets gives 1. */
RM_API RM_STATUS LRM_GetAuthenticationSecret(HBA_NAME wwpn, HLK_AUTH_PASSWORD* secrets, uint8_t allAdapters);
RM_API RM_STATUS LRM_SetAuthenticationSecret(HBA_NAME wwpn, const HLK_AUTH_PASSWORD* secrets);

/* Null: state gives 1. */
RM_API RM_STATUS LRM_InitiateAuthentication(HBA_NAME wwpn, HBA_NAME remotePort);
RM_API RM_STATUS LRM_GetAuthenticationState(HBA_NAME wwpn, HLK_AUTH_STATUS* state);

/* Stores the table on the adapter. */
RM_API RM_STATUS LRM_PersistAuthenticationConfig(HBA_NAME wwpn);

/* Removes the stored table. RM_STATUS_AUTH_STATUS_NOT_ALLOWED while any port of the adapter has "enable-auth" set. */
RM_API RM_STATUS LRM_DeleteAuthConfigObject(HBA_NAME wwpn);

/* The first generation of the interface: RM_STATUS_AUTH_STATUS_NOT_SUPPORTED.
 * Null: config, password, list and count must not be null. */
RM_API RM_STATUS LRM_GetAuthenticationConfig(HBA_NAME wwpn, void* config);
RM_API RM_STATUS LRM_SetAuthenticationConfig(HBA_NAME wwpn, void* config);
RM_API RM_STATUS LRM_DeleteAuthenticationConfig(HBA_NAME wwpn, void* config);
RM_API RM_STATUS LRM_GetAuthenticationPassWord(HBA_NAME wwpn, void* password);
RM_API RM_STATUS LRM_SetAuthenticationPassWord(HBA_NAME wwpn, void* password);
RM_API RM_STATUS LRM_GetAuthConfigList(HBA_NAME wwpn, void* list, uint32_t* count);

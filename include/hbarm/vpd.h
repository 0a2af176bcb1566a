/* A port's vital product data, as a list of keyword entries that ends at a zero byte. */
#pragma once

#include <hbarm/types.h>

/* Room for any raw image, and for any list. */
#define RM_VPD_SIZE 1536u
/* The smallest buffers that an entry is copied into. */
#define RM_VPD_KEYWORD_SIZE 4u
#define RM_VPD_VALUE_SIZE 256u
/* Both keyword bytes of the identifier string's entry. */
#define RM_VPD_IDENTIFIER 0x82u

/* `length` bytes of value follow, without a terminator. */
typedef struct RM_PACKED RM_VPD_ENTRY {
  uint8_t keyword[2];
  uint8_t length;
} RM_VPD_ENTRY;
static_assert(sizeof(RM_VPD_ENTRY) == 3, "RM_VPD_ENTRY");

/* Reads the list into the caller's buffer. `size` is its room on entry, and the length of the raw image on return;
 * the list may be longer than that. RM_STATUS_ERROR_MORE_DATA when the raw image does not fit,
 * RM_STATUS_ERROR_OVERHEATED when the adapter is too hot to be asked, RM_STATUS_ERROR_INVALID_TAG when it is no VPD.
 * Null: buffer and size must not be null. Short: 7, size left as it was. */
RM_API RM_STATUS LRM_GetVPD(HBA_NAME wwpn, void* buffer, uint32_t* size);
RM_API RM_STATUS CRM_GetVPD(HBA_NAME wwpn, void* buffer, uint32_t* size);

/* Turns `length` bytes of raw VPD into the list, in place; entries that pass `length` are dropped.
 * RM_STATUS_ERROR_INVALID_VALUE above RM_VPD_SIZE, RM_STATUS_ERROR_INVALID_TAG without an identifier string.
 * Null: buffer must not be null. */
RM_API RM_STATUS CRM_ConvertVPD(void* buffer, uint32_t length);

/* Copies an entry's keyword and value, both terminated, and returns the next entry. Null, with nothing copied, at the
 * end of the list or when a buffer is too small. Null: entry, keyword and value must not be null. */
RM_API const RM_VPD_ENTRY* RM_GetNextVpdEntry(const RM_VPD_ENTRY* entry, char* keyword, uint32_t keywordSize,
                                              char* value, uint32_t valueSize);

#define RM_VPD_KIND_FRU 1u
#define RM_FRU_LIST_SIZE 256u

/* CRM_GetFRUVPD for RM_VPD_KIND_FRU; LRM_GetVPD for any other kind.
 * Null: buffer and size must not be null. Short: 7, size left as it was. */
RM_API RM_STATUS LRM_GetVPDV2(HBA_NAME wwpn, uint32_t kind, void* buffer, uint32_t* size);

/* Ten entries from the adapter's FRU EEPROM, RM_FRU_LIST_SIZE bytes without an end mark. The raw image passes through
 * the buffer, so `length` must offer RM_VPD_SIZE bytes, or the result is RM_STATUS_ERROR_BUFFER_SIZE.
 * Null: buffer and length give 4. Short: 191, or 7 for a converged function; length left as it was. */
RM_API RM_STATUS CRM_GetFRUVPD(HBA_NAME wwpn, uint8_t* buffer, uint32_t* length);

/* Converts in place. The buffer must hold the whole raw image whatever `length` says, which is only the room for the
 * list. Null: buffer and length give 4. Short: 29, length left as it was. */
RM_API RM_STATUS CRM_ConvertFRUVPD(uint8_t* buffer, uint32_t* length);

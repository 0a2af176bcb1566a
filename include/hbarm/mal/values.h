/* Property values as numbers, flags and addresses, and the readers that fill a record from a table of rows. */
#pragma once

#include <hbarm/mal/tree.h>

/* The values of a tri-state. */
#define MAL_OFF 0u
#define MAL_ON 1u
#define MAL_UNKNOWN 2u
/* In a number or tri-state given to a writer: leave the setting as it is. */
#define MAL_UNCHANGED 0xFFFFFFFFu

typedef struct MAL_IPV6_ADDRESS {
  uint8_t address[16];
  char text[64];
} MAL_IPV6_ADDRESS;
static_assert(sizeof(MAL_IPV6_ADDRESS) == 80, "MAL_IPV6_ADDRESS");

/* The record that holds one tells by MAL_FLAG_IPV6 which half is valid. */
typedef struct MAL_IP_ADDRESS {
  uint8_t IPv4[4];
  MAL_IPV6_ADDRESS IPv6;
} MAL_IP_ADDRESS;
static_assert(sizeof(MAL_IP_ADDRESS) == 84, "MAL_IP_ADDRESS");
#define MAL_FLAG_IPV6 0x1u

typedef struct MAL_PROPERTY_ROW {
  const char* name;
  void* field;
  uint32_t width; /* of the field, in bytes; a text is cut to it */
} MAL_PROPERTY_ROW;
static_assert(sizeof(MAL_PROPERTY_ROW) == 24, "MAL_PROPERTY_ROW");

/* clang-format off */
#define MAL_ROW(name, field) {(name), &(field), sizeof(field)}
/* clang-format on */
/* The row of a record's member that is named as its property is. */
#define MAL_FIELD(record, member) MAL_ROW(#member, (record)->member)

/* Each reader fills its rows in order from the properties of `node`. A row that fails gets zero, and the last such
 * failure is the result; a busy read ends the call at once. */

/* u32 from a decimal text. "N/A" reads 0, in the rows "ETO" and "DefaultETO" 0x0FFFFFFF.
 * Null: rows must not be null. */
RM_API RM_STATUS MAL_GetIntProperties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows);
RM_API RM_STATUS MAL_GetInt64Properties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows);
/* u32 from a hexadecimal text; any other text leaves the field. Null: rows must not be null. */
RM_API RM_STATUS MAL_GetHexProperties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows);
RM_API RM_STATUS MAL_GetHex64Properties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows);
/* Tri-states. A row that fails shows only as MAL_UNKNOWN. Null: rows must not be null. */
RM_API RM_STATUS MAL_GetBoolProperties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows);
/* Texts. The link status, and the sizes and speeds that not every object has, get a fill text instead of failing.
 * Null: rows must not be null. */
RM_API RM_STATUS MAL_GetStringProperties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows);
/* Four bytes in network order. Null: rows must not be null. */
RM_API RM_STATUS MAL_GetIpAddrProperties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows);
/* MAL_IPV6_ADDRESS; the text of a failed or all-zero address is "Not Available". Null: rows must not be null. */
RM_API RM_STATUS MAL_GetIpV6AddrProperties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows);
/* Six bytes. Goes on after a busy read, forgives the row "MACAddress", and ends with RM_STATUS_ERROR at a value of
 * fewer than six groups. Null: rows must not be null. */
RM_API RM_STATUS MAL_GetMacAddrProperties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows);

/* Converts an IPv6 text, which is cut up on the way. An invalid text gives sixteen zero bytes.
 * Null: text and address must not be null. */
RM_API void MAL_IPv6_StrToBin(char* text, uint8_t address[16]);
/* Two hexadecimal digits a byte. `length` is the capacity on entry, 1,536 at most (else RM_STATUS_ERROR_ARG), and the
 * number of bytes on return, with RM_STATUS_ERROR_MORE_DATA too.
 * Null: bytes, text and length give 4. Short: 7, needed length written back. */
RM_API RM_STATUS MAL_StrToByteArray(uint8_t* bytes, const char* text, uint32_t* length);
/* The instance number of the object that has `tag`; RM_STATUS_ERROR_INVALID_VALUE when none of the class has.
 * Null: className and instance must not be null. */
RM_API RM_STATUS MAL_TagToInstance(MAL_TAG parent, const char* className, MAL_TAG tag, uint32_t* instance);

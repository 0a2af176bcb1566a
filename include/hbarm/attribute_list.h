/* Attribute lists: a record count, then tag-length-value records packed back to back in host byte order. */
#pragma once

#include <hbarm/types.h>

typedef uint16_t RM_ATTR_TAG;

/* `length` bytes of value follow. A record may begin at any address. */
typedef struct RM_PACKED RM_ATTR_RECORD {
  RM_ATTR_TAG tag;
  uint16_t length;
} RM_ATTR_RECORD;
static_assert(sizeof(RM_ATTR_RECORD) == 4, "RM_ATTR_RECORD");

/* The front of the caller's buffer; `count` records follow. */
typedef struct RM_PACKED RM_ATTR_LIST {
  uint32_t count;
} RM_ATTR_LIST;
static_assert(sizeof(RM_ATTR_LIST) == 4, "RM_ATTR_LIST");

/* Reads the record at `position` and returns the position of the next. `value` points into the caller's list and need
 * not be aligned. Nothing is checked: walk at most the list's count, starting just behind it.
 * Null: position, tag, value and length must not be null. */
RM_API const void* getNextAttr(const void* position, RM_ATTR_TAG* tag, const void** value, uint16_t* length);

/* The versions of the library. None of these calls reaches the driver. */
#pragma once

#include <hlk/export.h>

#define HLK_LIB_VERSION_SIZE 31

/* Writes the library's version text and returns its length. Null: version must not be null. */
HLK_API int HLK_GetLibVer(char version[HLK_LIB_VERSION_SIZE]);

/* Writes the revision of the library's call set and returns 0. Null: major and minor must not be null. */
HLK_API uint32_t GetHlkRev(uint32_t* major, uint32_t* minor);

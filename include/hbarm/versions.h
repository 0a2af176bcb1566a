/* The versions of the libraries and of the host. */
#pragma once

#include <hbarm/types.h>

#define RM_VERSION_APPLICATION 101u
#define RM_VERSION_LIBRARY 102u
#define RM_VERSION_DISCOVERY 103u
#define RM_VERSION_HLK 104u
#define RM_VERSION_ZARI_SERVICE 105u
#define RM_VERSION_ZARI_LIBRARY 106u /* never available */
#define RM_VERSION_AGENT 107u        /* never available */
#define RM_VERSION_TRIMWELL 108u

/* `size` is the buffer's going in, and the text's length without its terminator coming out.
 * RM_STATUS_ERROR_BUFFER_OVERFLOW when the text does not fit.
 * Null: text gives 4; size must not be null. Short: 255, needed size written back. */
RM_API RM_STATUS RM_GetVersion(uint32_t type, char* text, uint32_t* size);

#define RM_VERSION_COUNT 7u
#define RM_VERSION_TEXT_SIZE 64u

/* Fills RM_VERSION_COUNT slots of RM_VERSION_TEXT_SIZE bytes, from RM_VERSION_APPLICATION on, with a version or with
 * "Not Available". Always succeeds. Null: table must not be null. */
RM_API RM_STATUS LRM_GetAllVersions(void* table);

/* The four numbers of this library's version. Null: major, minor, build and patch must not be null. */
RM_API void RM_Revision(uint32_t* major, uint32_t* minor, uint8_t* build, uint32_t* patch);
/* The version of libhlk, into 32 bytes. Null: text must not be null. */
RM_API RM_STATUS RM_GetHlkLibVer(char* text);
/* RM_STATUS_ERROR_BUFFER_OVERFLOW when the text does not fit. Null: text must not be null. Short: 255. */
RM_API RM_STATUS RM_ZariVersion(char* text, uint32_t size);

#define RM_OS_VMWARE 0x40000u

/* Names the host's system, in 63 characters at most, and returns RM_OS_VMWARE. A text that fills the buffer has no
 * terminator. Null: text must not be null. */
RM_API uint32_t CRM_GetOsVersionStr(char* text, uint32_t size);

/* Names a Linux distribution into 256 bytes. RM_STATUS_ERROR when the host has no release file.
 * Null: text must not be null. */
RM_API RM_STATUS GetLinuxDistribution(char* text);

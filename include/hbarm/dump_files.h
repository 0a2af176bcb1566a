/* Where dumps go, how many are kept, and fetching them. The LRM_ forms of the host-wide settings ignore their port. */
#pragma once

#include <hbarm/types.h>
#include <wchar.h>

/* How many dumps of an adapter are kept; 10 until it is set. RM_STATUS_ERROR_OPENING_RESOURCE when the preference file
 * cannot be read or written. Null: count must not be null. */
RM_API RM_STATUS LRM_GetDumpRetentionCount(HBA_NAME unused, uint32_t* count);
RM_API RM_STATUS LRM_SetDumpRetentionCount(HBA_NAME unused, uint32_t count);
RM_API RM_STATUS CRM_GetDumpRetentionCount(uint32_t* count);
RM_API RM_STATUS CRM_SetDumpRetentionCount(uint32_t count);

/* Copies what fits of the directory's path; RM_STATUS_ERROR_NO_DUMP_DIRECTORY when none is set. Start with an empty
 * buffer: without a configuration file the call succeeds and writes nothing. Null: directory gives 4. */
RM_API RM_STATUS LRM_GetDumpDirectoryA(HBA_NAME unused, char* directory, uint32_t size);
RM_API RM_STATUS CRM_GetDumpDirectoryA(char* directory, uint32_t size);

/* There are no wide paths on this platform: RM_STATUS_ERROR. Null: directory must not be null. */
RM_API RM_STATUS LRM_GetDumpDirectoryW(HBA_NAME unused, wchar_t* directory, uint32_t size);
RM_API RM_STATUS CRM_GetDumpDirectoryW(wchar_t* directory, uint32_t size);

/* `volume` names an existing directory below "/vmfs/volumes/" by its name there, "ds1", and not by the whole path that
 * LRM_GetDumpDirectoryA answers afterwards: "/vmfs/volumes/ds1", or anything else that names no such directory, gives
 * RM_STATUS_ERROR_TARGET_NOT_FOUND. A failure leaves the configuration as it was. Null: volume gives 27. */
RM_API RM_STATUS LRM_SetDumpDirectory(HBA_NAME unused, const char* volume);
RM_API RM_STATUS CRM_SetDumpDirectory(const char* volume);

#define RM_DUMP_FILE_NAME_SIZE 256u

/* The front of the caller's buffer; the names follow, RM_DUMP_FILE_NAME_SIZE bytes each. */
typedef struct RM_DUMP_FILE_LIST {
  uint32_t total; /* the files in the directory; for the LRM_ call also the room, on entry */
  uint32_t reserved;
} RM_DUMP_FILE_LIST;

/* RM_STATUS_ERROR_BUFFER_SIZE when there are more files than room; those that fit are stored.
 * Null: list must not be null. Short: 191, needed total written back, the names that fit stored. */
RM_API RM_STATUS LRM_GetDumpFileNames(HBA_NAME unused, RM_DUMP_FILE_LIST* list);
/* Stores up to `capacity` names, after passing over the first `skip`. Null: list and stored must not be null. */
RM_API RM_STATUS CRM_GetDumpFileNames(HBA_NAME unused, RM_DUMP_FILE_LIST* list, uint32_t capacity, uint32_t skip,
                                      uint32_t* stored);

/* Reads a file of the dump directory in consecutive pieces, one transfer at a time in a process. Offset 0 opens the
 * file and stores its size; any other offset goes on where the last call stopped. `count` is the room on entry. Both
 * numbers come back in network order. Null: name, buffer, count and fileSize must not be null. */
RM_API RM_STATUS CRM_GetDumpFile(const char* name, uint32_t offset, void* buffer, uint32_t* count, uint32_t* fileSize);

RM_API RM_STATUS LRM_DeleteDumpFiles(HBA_NAME wwpn);
RM_API RM_STATUS CRM_DeleteDumpFiles(HBA_NAME wwpn);

/* Writes a full dump of the port into the dump directory; RM_STATUS_ERROR_NO_DUMP_DIRECTORY (70), which has no text,
 * when none is set. */
RM_API RM_STATUS LRM_GenerateDump(uint64_t unused, HBA_NAME wwpn);
RM_API RM_STATUS CRM_GenerateDump(uint64_t unused, HBA_NAME wwpn);

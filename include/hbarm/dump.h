/* Collecting dumps of an adapter, and the files that hold them. A dump is a set of files in the dump directory, named
 * "host_id_yymmdd-hhmmss" with ".txt" and, by family, ".dmp", ".cee" or ".bin". Streams are the caller's. */
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>
#include <stdio.h>

/* Writes a full dump of the port; `text`, unless null, takes the place of all its files and stays open. An SLI-4
 * adapter gets a set for each dump that it has stored, and then one for a new dump. A stored dump is deleted only once
 * it is in its file. Behind a request that holds the adapter it waits until that one ends; RM_STATUS_ERROR_BUSY when
 * taking the lock fails 200 times. RM_STATUS_ERROR_CLOSE_DUMP_FILE or RM_STATUS_ERROR_WRITING_FILE when a file is
 * incomplete. Null: text may be null. */
RM_API RM_STATUS Dump_UserInitiatedEpt(uint64_t unused, HBA_NAME wwpn, FILE* text);
/* One set. With `force`, an SLI-4 adapter that has stored no dump is made to take one. Null: text may be null. */
RM_API RM_STATUS Dump_UserInitiatedEptV2(uint64_t unused, HBA_NAME wwpn, FILE* text, uint32_t force);

/* For the driver's report that a board needs a dump. A board before SLI-4 is left offline; of an SLI-4 board every
 * stored dump is collected, by the second call only one. `out` and `outSize` are only logged. Null: out may be null. */
RM_API RM_STATUS Dump_DriverDumpEpt(uint32_t board, void* out, uint32_t outSize);
RM_API RM_STATUS Dump_DriverDumpEptV2(uint32_t board, void* out, uint32_t outSize);

#define RM_TEMPERATURE_EVENT_CRITICAL 1u
#define RM_TEMPERATURE_EVENT_THRESHOLD 2u
#define RM_TEMPERATURE_EVENT_NORMAL 3u

/* Records a temperature event and the adapter's identity in a text file. */
RM_API RM_STATUS Dump_TemperatureDumpEpt(uint32_t board, uint32_t eventType, uint32_t temperature);

/* Opens the files that the family's set has, never over an older set. A stream that is open after a failure is the
 * caller's to close. Null: id, text, dmp, cee and bin give 33, but one for a file that the set lacks may be null. */
RM_API RM_STATUS Dump_CreateDumpFiles(const char* id, FILE** text, FILE** dmp, FILE** cee, FILE** bin, uint32_t family,
                                      uint8_t textOnly);
/* Opens one text file: RM_STATUS_ERROR_CREATE_DUMP_FILE on failure. Null: path and file give 33. */
RM_API RM_STATUS Dump_CreateDumpFile(const char* path, FILE** file);
/* Writes the end marks. In this call and the next any stream may be null. Null: text, dmp and cee may be null. */
RM_API RM_STATUS Dump_TerminateDumpFiles(FILE* text, FILE* dmp, FILE* cee, uint32_t family);
/* RM_STATUS_ERROR_CLOSE_DUMP_FILE when anything that was written did not reach its file.
 * Null: text, dmp, cee and bin may be null. */
RM_API RM_STATUS Dump_CloseDumpFiles(FILE* text, FILE* dmp, FILE* cee, FILE* bin, uint32_t family);

/* The parts of a name, cut to `size` and terminated. A size above this gives RM_STATUS_ERROR_ARG. */
#define RM_DUMP_NAME_PART_SIZE 64u
/* Null: name and serial give 4. */
RM_API RM_STATUS Dump_GetHostName(char* name, uint32_t size);
RM_API RM_STATUS Dump_GetCNASerialNumber(HBA_NAME function, char* serial, uint32_t size);
RM_API RM_STATUS Dump_GetQZSerialNumber(uint32_t controllerTag, char* serial, uint32_t size);

/* The kinds of dump file. */
#define RM_DUMP_FILE_TXT 0u
#define RM_DUMP_FILE_DMP 1u
#define RM_DUMP_FILE_CEE 2u
#define RM_DUMP_FILE_FAT 3u
#define RM_DUMP_FILE_EFD 4u
#define RM_DUMP_FILE_BIN 5u
#define RM_DUMP_FILE_CORE 6u

/* Each deletes the oldest files of a kind until one more is within the retention count. A file belongs to an id or
 * pattern that occurs anywhere in its name. Read-only files count, but are never deleted.
 * Null: pattern may be null; id must not be null. */
RM_API RM_STATUS Dump_PurgeDumpFiles(const char* id, uint32_t family);
RM_API RM_STATUS Dump_PurgeDumpFilesUnix(const char* pattern, uint32_t kind);
/* A converged controller's core dumps, or else its ".fat", ".efd" and ".txt" files. Null: serial must not be null. */
RM_API RM_STATUS Dump_PurgeCnaDumpFiles(const char* serial, uint32_t core);

/* Deletes every dump file of the port, or of one kind, that is not read-only. Null: pattern must not be null. */
RM_API RM_STATUS Dump_DeleteDumpFiles(HBA_NAME wwpn);
RM_API RM_STATUS Dump_DeleteDumpFilesUnix(const char* pattern, uint32_t kind);

/* 1 when the directory can be listed with the names at their standard position; this platform has no other.
 * Null: directory gives 0. */
RM_API uint32_t Dump_IsDirentValid(const char* directory, uint32_t standardPosition);

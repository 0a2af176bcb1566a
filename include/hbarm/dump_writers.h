/* The formats of a dump's text file and of its binary ".dmp" file. Each writer flushes the caller's stream, and gives
 * RM_STATUS_ERROR_DUMP_FAILED for a null one. Only the writers of words notice a full disk at once. */
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>
#include <stdio.h>

/* "legend1: legend2", a line break, a blank, the body and an empty line.
 * Null: text gives 37; legend1 and legend2 may be null; body must not be null. */
RM_API RM_STATUS Dump_WriteStringToTxtFile(FILE* text, const char* body, const char* legend1, const char* legend2);
/* The body behind a blank, and the body alone. Null: text gives 37; body must not be null. */
RM_API RM_STATUS Dump_WriteStringToTxtFileNoLegend(FILE* text, const char* body);
RM_API RM_STATUS Dump_WritePureStringToTxtFileNoLegend(FILE* text, const char* body);
/* Listings with 16 bytes a row.
 * Null: text gives 37; legend1 and legend2 may be null; words and bytes must not be null. */
RM_API RM_STATUS Dump_DumpBufferToTxtFile_Word(FILE* text, const void* words, uint32_t wordCount, const char* legend1,
                                               const char* legend2);
RM_API RM_STATUS Dump_DumpBufferToTxtFile_Byte_Ascii(FILE* text, const void* bytes, uint32_t byteCount,
                                                     const char* legend1, const char* legend2);

/* A string record, padded to a multiple of 4 in the file.
 * Null: dmp gives 37; legend1 and legend2 may be null; body must not be null. */
RM_API RM_STATUS Dump_WriteStringToDmpFile(FILE* dmp, const char* body, uint32_t sectionId, const char* legend1,
                                           const char* legend2);

/* The whole words among `byteCount` bytes, in the host's order whatever `swap` says. RM_STATUS_ERROR_WRITING_FILE when
 * they do not reach the file. The calls below put a record's header in front.
 * Null: dmp gives 37; data must not be null. */
RM_API RM_STATUS Dump_WriteBufferToDmpFile(FILE* dmp, const void* data, uint32_t byteCount, uint32_t swap);
/* This one alone answers 0 for a null stream.
 * Null: dmp, legend1 and legend2 may be null; data must not be null. Null for Dump_WriteHostStructToDmpFile: dmp gives
 * 37; legend1 and legend2 may be null; data must not be null. */
RM_API RM_STATUS Dump_WriteHostBlockToDmpFile(FILE* dmp, const void* data, uint32_t byteCount, uint32_t sectionId,
                                              const char* legend1, const char* legend2, uint32_t swap);
RM_API RM_STATUS Dump_WriteHostStructToDmpFile(FILE* dmp, const void* data, uint32_t byteCount, uint32_t elementLength,
                                               uint32_t elementCount, uint32_t sectionId, const char* legend1,
                                               const char* legend2, uint32_t swap);
/* Adapter memory, under the two words of its entry in the dump table.
 * Null: dmp gives 37; data and entry must not be null. */
RM_API RM_STATUS Dump_WritePortBlockToDmpFile(FILE* dmp, const void* data, uint32_t byteCount, const uint32_t entry[2],
                                              uint32_t swap);
RM_API RM_STATUS Dump_WritePortStructToDmpFile(FILE* dmp, const void* data, uint32_t byteCount, const uint32_t entry[2],
                                               uint32_t swap);

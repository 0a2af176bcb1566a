/* The adapter's configuration regions. Nothing is cached; hold the adapter's lock across a read and its write. */
#pragma once

#include <hlk/export.h>
#include <hlk/status.h>

/* Types of a dump, and the one type of an update. */
#define HLK_DUMP_MEMORY 1u
#define HLK_DUMP_REGION 2u
#define HLK_DUMP_TRANSCEIVER 3u /* the region is the page, 160 or 162; the argument is the link */
#define HLK_DUMP_LAST_TYPE 4u
#define HLK_UPDATE_REGION 2u

/* The type of a mailbox extension that carries region data. */
#define HLK_REGION_EXTENSION 5u

/* The mailbox statuses of a region that is not there. */
#define HLK_MBX_STATUS_REGION_NOT_INITIALIZED 0xFFFDu
#define HLK_MBX_STATUS_REGION_EMPTY 0xFFF7u
#define HLK_MBX_STATUS_REGION_INVALID 0xFFF6u

/* Results. */
#define HLK_REGION_UNLISTED 3u
#define HLK_REGION_NULL_BUFFER 4u
#define HLK_REGION_NOT_INITIALIZED 4u
#define HLK_REGION_EMPTY 5u
#define HLK_REGION_INVALID 6u
#define HLK_REGION_DAMAGED 0xFFFEu

/* Reads from a region of an SLI-4 board. `length` holds the capacity of `buffer` and receives the number of bytes
 * read. HLK_NOT_SUPPORTED on an older board or for an unknown type, HLK_MORE_DATA for a capacity of 0.
 * Null: buffer gives 4; length must not be null. */
HLK_API uint32_t HLK_IssueDumpMBox(uint32_t board, uint32_t type, uint32_t argument, uint32_t region, uint32_t offset,
                                   void* buffer, uint32_t* length);

/* Replaces a region of an SLI-4 board; shorter data is padded with zeros, longer gives HLK_MORE_DATA. HLK_OK says only
 * that the adapter answered: the region is written when `mailboxStatus` is 0 as well.
 * Null: data and mailboxStatus must not be null. */
HLK_API uint32_t HLK_IssueUpdateCfgMBox(uint32_t board, uint32_t type, uint32_t region, const void* data,
                                        uint32_t length, uint32_t* mailboxStatus);

/* A write that the adapter refuses gives its mailbox status below, or HLK_MBOX_FAILED if it went as a plain mailbox. */

/* Stores the default FCoE and link settings. */
HLK_API uint32_t HLK_InitR23(uint32_t board);

#define HLK_REGION22_MAX_ENTRIES 31u

typedef struct HLK_REGION22_ENTRY {
  uint8_t bytes[16];
} HLK_REGION22_ENTRY;

typedef struct HLK_REGION22 {
  HLK_REGION22_ENTRY entries[32];
} HLK_REGION22;
static_assert(sizeof(HLK_REGION22) == 512, "HLK_REGION22");

/* `count` always receives 32, although the last entry lies partly outside the region.
 * Null: table and count must not be null. */
HLK_API uint32_t HLK_GetRegion22(uint32_t board, HLK_REGION22* table, uint32_t* count);

/* Replaces the first `count` entries, creating the region if need be. HLK_MORE_DATA for more than fit.
 * Null: entries must not be null. */
HLK_API uint32_t HLK_SetRegion22(uint32_t board, const HLK_REGION22_ENTRY* entries, uint32_t count);

/* Stores an empty table. */
HLK_API uint32_t HLK_InitR22(uint32_t board);

#define HLK_REGION14_SIZE 1000u

/* Replaces the vital product data of a converged adapter; HLK_NOT_SUPPORTED on any other.
 * Null: data must not be null. */
HLK_API uint32_t HLK_SetRegion14(uint32_t board, const void* data);

/* The numbered configuration regions of an adapter's flash, its NV parameters and its boot-BIOS switch, for every
 * class of board. Buffers are the caller's. No call takes the adapter's lock, except BFS_UpdateWakeupParams on a board
 * before SLI-4. */
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

#define RM_REGION_NV_PARMS 0u
#define RM_REGION_WAKEUP 4u
#define RM_REGION_BOOT 8u /* the x86 basic record or the OpenBoot record */
#define RM_REGION_BOOT_EXTENDED 9u
#define RM_REGION_BOOT_EFI 10u
#define RM_REGION_VPD 14u
#define RM_REGION_IEEE_ADDRESS_OLDER 16u
#define RM_REGION_VPORT_AUTOGEN 18u
#define RM_REGION_SAVED_WAKEUP 21u
#define RM_REGION_IEEE_ADDRESS 32u
#define RM_REGION_LAST 32u

#define RM_NV_PARMS_SIZE 20u
#define RM_REGION_WAKEUP_SIZE 60u
#define RM_REGION_BOOT_X86_SIZE 60u
#define RM_REGION_BOOT_OB_SIZE 40u
#define RM_REGION_BOOT_EXTENDED_SIZE 88u
#define RM_REGION_BOOT_EFI_SIZE 256u
/* The most that one read or write moves on a board before SLI-4. */
#define RM_REGION_MAX_TRANSFER 1000u

/* What a dump reads. */
#define RM_DUMP_TYPE_MEMORY 1u
#define RM_DUMP_TYPE_REGION 2u
#define RM_DUMP_TYPE_TRANSCEIVER 3u

/* Sends a 256-byte mailbox image in the form that the board takes, and returns libhlk's status. It always makes 3
 * attempts 100 ms apart, whatever `attempts` and `delay` say. Null: mailbox must not be null. */
RM_API uint32_t BFS_IssueMboxWithRetry(uint32_t board, void* mailbox, uint32_t inSize, uint32_t outSize,
                                       uint32_t attempts, uint32_t delay);
/* HLK_IssueMboxWithRetryEx, timed for the log. Null: mailbox and data must not be null. */
RM_API uint32_t BFS_IssueMboxWithRetryEx(uint32_t board, void* mailbox, void* data, uint32_t type, uint32_t wordsIn,
                                         uint32_t wordsOut, uint32_t attempts, uint32_t delay);
/* HLK_IssueDumpMBox from offset 0, timed for the log. `length` is the capacity, then the byte count.
 * Null: buffer and length must not be null. */
RM_API uint32_t BFS_IssueDumpMBox(uint32_t board, uint32_t type, uint32_t region, uint32_t port, void* buffer,
                                  uint32_t* length);
/* HLK_IssueUpdateCfgMBox, timed for the log. RM_STATUS_ERROR_REGION_UPDATE when the driver or the adapter refuses.
 * Null: data and mailboxStatus must not be null. */
RM_API RM_STATUS BFS_IssueUpdateCfgMBox(uint32_t board, uint32_t type, uint32_t region, const void* data,
                                        uint32_t length, uint32_t* mailboxStatus);

/* Reads at most `maximum` bytes of a region. Preset `length` to the maximum: SLI-4 boards take it as the capacity. It
 * returns the byte count. A region that was never written gives RM_STATUS_ERROR_REGION_NOT_INITIALIZED, or on SLI-4
 * boards also RM_STATUS_ERROR_REGION_EMPTY. Null: length and buffer must not be null. */
RM_API RM_STATUS BFS_ReadConfigRegion(uint32_t board, uint32_t region, uint32_t maximum, uint32_t* length,
                                      void* buffer);
/* The same for any RM_DUMP_TYPE. On SLI-4 boards a transceiver page below 256 bytes is RM_STATUS_ERROR_BAD_DATA.
 * Null: length and buffer must not be null. */
RM_API RM_STATUS BFS_GenericDumpV2(uint32_t board, uint32_t type, uint32_t region, uint32_t maximum, uint32_t* length,
                                   void* buffer);
/* Its SLI-4 half, for a given physical port. Null: length and buffer must not be null. */
RM_API RM_STATUS BFS_GenericDumpV3(uint32_t board, uint32_t type, uint32_t region, uint32_t port, uint32_t maximum,
                                   uint32_t* length, void* buffer);

/* Writes a region of a board before SLI-4, and rebuilds it once when the adapter reports it missing.
 * Null: data must not be null. */
RM_API RM_STATUS BFS_WriteConfigRegion(uint32_t board, uint32_t region, uint32_t size, const void* data);
/* The single write: RM_STATUS_ERROR_REGION_MISSING asks for a rebuild. Null: data must not be null. */
RM_API RM_STATUS BFS_WriteConfigRegionV2(uint32_t board, uint32_t region, uint32_t size, const void* data);
/* Writes a region of an SLI-4 board. RM_STATUS_OK or RM_STATUS_ERROR_REGION_UPDATE. Null: data must not be null. */
RM_API RM_STATUS BFS_WriteConfigRegionSLI4(uint32_t board, uint32_t region, uint32_t size, const void* data);
/* Erases a region and creates it anew, empty, with this size. */
RM_API RM_STATUS BFS_ReconstructRegion(uint32_t board, uint32_t region, uint32_t size);
/* Its half for Dravon boards, whose driver refuses it for every region but 0. */
RM_API RM_STATUS BFS_ReconstructRegionSLI4(uint32_t board, uint32_t region, uint32_t size);

/* The boot regions, each with an image of its own size. On Brevik FC and Fennix boards an empty region reads as
 * success and leaves the image alone, so zero it first. Null: image must not be null. */
RM_API RM_STATUS BFS_ReadConfigRegion8_X86(uint32_t board, void* image);
RM_API RM_STATUS BFS_ReadConfigRegion8_OB(uint32_t board, void* image);
RM_API RM_STATUS BFS_ReadConfigRegion9(uint32_t board, void* image);
RM_API RM_STATUS BFS_ReadConfigRegion10(uint32_t board, void* image);
RM_API RM_STATUS BFS_WriteConfigRegion8_X86(uint32_t board, const void* image);
/* Leaves the words of the caller's image reversed. Null: image must not be null. */
RM_API RM_STATUS BFS_WriteConfigRegion8_OB(uint32_t board, void* image);
RM_API RM_STATUS BFS_WriteConfigRegion9(uint32_t board, const void* image);
RM_API RM_STATUS BFS_WriteConfigRegion10(uint32_t board, const void* image);

/* The RM_NV_PARMS_SIZE bytes of NV parameters: port name, node name, hard AL_PA and preferred D_ID. Boards before
 * SLI-4 keep each half of a name reversed. Brevik FC and Fennix boards refuse an all-zero record.
 * Null: record must not be null. */
RM_API RM_STATUS BFS_ReadNvParms(uint32_t board, void* record);
RM_API RM_STATUS BFS_WriteNvParms(uint32_t board, const void* record);
/* The same record by the route that suits the board. On Dravon boards both succeed without doing anything. While the
 * fabric assigns the port's name, the write keeps the stored names. Null: record must not be null. */
RM_API RM_STATUS BFS_ReadConfigRegion0(uint32_t board, void* record);
RM_API RM_STATUS BFS_WriteConfigRegion0(uint32_t board, const void* record);
/* Fills a default record, with the names that the port runs with. Null: record must not be null. */
RM_API void BFS_InitConfigRegion0Data(uint32_t board, void* record);

/* Reads the wakeup parameters into RM_REGION_WAKEUP_SIZE zeroed bytes. The boot BIOS is on when any of bytes 12 to 19
 * is then nonzero. Null: image must not be null. */
RM_API RM_STATUS BFS_ReadWakeupParams(uint32_t board, void* image);
/* Switches the boot BIOS. On Dravon and Trosk boards it succeeds without doing anything. */
RM_API RM_STATUS BFS_UpdateWakeupParams(uint32_t board, uint32_t enable);

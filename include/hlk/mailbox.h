/* Mailbox commands to the adapter's firmware. The image is the caller's and is used in place: byte 1 names the command,
 * bytes 2-3 return its status. Hold the adapter's lock for the whole exchange. */
#pragma once

#include <hlk/export.h>
#include <hlk/status.h>

/* The size limits of one mailbox. */
#define HLK_MBOX_WORDS 32u /* SLI levels 1 to 3 */
#define HLK_MBOX_REPLY_BYTES 128u
#define HLK_MBOX4_WORDS 64u /* SLI-4 */
#define HLK_MBOX4_REPLY_BYTES 2048u
#define HLK_MBOX_EXTENSION_WORDS 512u
#define HLK_SLI_CONFIG_WORDS 1024u

/* The mailbox statuses that stand for a failed driver call. The adapter's own arrive in the same field. */
#define HLK_MBX_STATUS_FAILED 0xFCu
#define HLK_MBX_STATUS_BUSY 0xFDu
#define HLK_MBX_STATUS_TIMEOUT 0xFEu

/* Results beside HLK_OK, HLK_ERROR and HLK_NO_MEMORY. */
#define HLK_MBOX_FAILED 2u           /* from a retrying sender: the image's status tells why */
#define HLK_MBOX_ADAPTER_STOPPED 3u  /* the driver has stopped an overheated adapter */
#define HLK_MBOX_NOT_FOR_SLI_4 3u    /* from IssueMbox only */
#define HLK_MBOX_WRONG_GENERATION 4u /* from a retrying sender */

/* One mailbox to a board before SLI-4. HLK_ERROR also when the adapter answers with a status.
 * Null: mailbox must not be null. */
HLK_API uint32_t IssueMbox(uint32_t board, void* mailbox, uint32_t words, uint32_t replyBytes);

/* The same within the limits of `sliLevel`, which is taken on trust. Null: mailbox must not be null. */
HLK_API uint32_t _IssueMbox(uint32_t board, void* mailbox, uint32_t words, uint32_t replyBytes, uint32_t sliLevel);

/* One mailbox of 32 words with an extension: `wordsIn` words of `data` go out, and on success `wordsOut` come back.
 * Null: mailbox and data must not be null. */
HLK_API uint32_t IssueMboxEx(uint32_t board, void* mailbox, void* data, uint8_t type, uint32_t wordsIn,
                             uint32_t wordsOut);

/* IssueMbox until the adapter is no longer busy. `replyBytes` of the last reply come back. The delay is rounded up to
 * whole seconds. Null: mailbox must not be null. */
HLK_API uint32_t HLK_IssueMboxWithRetry(uint32_t board, void* mailbox, uint32_t words, uint32_t replyBytes,
                                        uint32_t attempts, uint32_t delayMs);

/* The same for IssueMboxEx. The mailbox has 256 bytes; `wordsOut` words of `data` are written whatever the result.
 * Null: mailbox and data must not be null. */
HLK_API uint32_t HLK_IssueMboxWithRetryEx(uint32_t board, void* mailbox, void* data, uint8_t type, uint32_t wordsIn,
                                          uint32_t wordsOut, uint32_t attempts, uint32_t delayMs);

/* The sender for SLI-4 boards. A plain mailbox has exactly 64 words; an SLI_CONFIG command that carries data behind
 * them has up to 1,024, and gives HLK_OK whatever status it comes back with. Null: mailbox must not be null. */
HLK_API uint32_t HLK_IssueMboxWithRetryV2(uint32_t board, void* mailbox, uint32_t words, uint32_t attempts,
                                          uint32_t delayMs);

/* Which way the data behind an SLI_CONFIG command travels. */
#define HLK_SLI_CONFIG_TO_ADAPTER 1u
#define HLK_SLI_CONFIG_FROM_ADAPTER 2u

/* One such command. A failure leaves the mailbox as it was; HLK_NOT_SUPPORTED before SLI-4.
 * Null: mailbox must not be null. */
HLK_API uint32_t IssueExtendedSLIConfig(uint32_t board, void* mailbox, uint32_t direction, uint32_t unused,
                                        uint32_t words);

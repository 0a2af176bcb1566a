/* Raw adapter data on the console, for a support engineer. No lock is taken: use it on a quiet adapter. */
#pragma once

#include <hbarm/config_regions.h>

#define RM_INSPECT_ONE 1u         /* takes the three arguments of BFS_SecretCommandDump */
#define RM_INSPECT_ALL_REGIONS 2u /* takes none */

/* Any other operation is RM_STATUS_ERROR_INVALID_VALUE. */
RM_API RM_STATUS LRM_SecretCommand(HBA_NAME wwpn, uint32_t operation, uint32_t kind, uint32_t place, uint32_t words);
RM_API RM_STATUS CRM_SecretCommand(uint32_t board, uint32_t operation, uint32_t kind, uint32_t place, uint32_t words);

/* Prints at most 256 words from an address or a region, or the transceiver's data; `kind` is an RM_DUMP_TYPE. A read
 * that fails prints nothing. */
RM_API RM_STATUS BFS_SecretCommandDump(uint32_t board, uint32_t kind, uint32_t place, uint32_t words);
/* Prints every region that can be read, and returns the status of the last. */
RM_API RM_STATUS BFS_SecretCommandDumpCfg(uint32_t board);

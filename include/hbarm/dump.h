/* Collecting dumps of an adapter. */
#pragma once

#include <hbarm/types.h>
#include <stdio.h>

/* Writes a full dump of the port into the dump directory; `text`, unless null, takes the place of its text file. */
RM_API RM_STATUS Dump_UserInitiatedEpt(uint64_t unused, HBA_NAME wwpn, FILE* text);

/* Deletes every dump file of the port. */
RM_API RM_STATUS Dump_DeleteDumpFiles(HBA_NAME wwpn);

/* Starting and stopping the library. Call these two from one thread at a time, and never while another call runs. */
#pragma once

#include <hbarm/types.h>

/* Finds the ports and prepares every other call. Calls are counted, and only the first does work.
 * RM_STATUS_ERROR_NOT_PRIVILEGED for any user but root. RM_STATUS_ERROR when the repository directory is unusable (the
 * call then does not count and can be repeated), or when the HBA API or the lock files are (it counts).
 * The ports' lock files, which the processes of the host lock whole with flock, are made 0777 less the umask in
 * "/etc/cim/vorkad/misc/"; only that folder's mode 0, with which it is made, keeps other users from opening them and
 * holding a port. A folder that another tool made open to them lets them. */
RM_API RM_STATUS LRM_InitLib(void);

/* Undoes one LRM_InitLib; after the last, no port is known. Always RM_STATUS_OK. */
RM_API RM_STATUS LRM_ExitLib(void);

/* RM_STATUS_ERROR_INVALID_HANDLE, with `board` untouched, for a name that no port has. Null: board must not be null. */
RM_API RM_STATUS LRM_GetBoardNumber(HBA_NAME wwpn, uint32_t* board);

/* 1 when the host keeps numbers in the adapter's big-endian order; 0 when readers of adapter data must swap. */
RM_API uint32_t gHostEndian;

/* The agent's transaction counter, which LRM_InitLib sets to 1. */
RM_API uint32_t gTransactionId;

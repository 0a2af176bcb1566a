/* The types that every family of libhbarm calls shares. */
#pragma once

#include <hbarm/status.h>
#include <hlk/export.h>
#include <hlk/snia.h>

#define RM_API HLK_API
#define RM_PACKED HLK_PACKED

/* Names a port: its World Wide Port Name, or the current MAC address of a NIC or iSCSI function. */
typedef HBA_WWN HBA_NAME;
static_assert(sizeof(HBA_NAME) == 8, "HBA_NAME");

/* Board numbers below this name Fibre Channel ports; from it upwards, converged functions. */
#define MAXHOSTADAPTERS 256u
/* The board number of a name that no port has. */
#define RM_NO_BOARD 0xFFFFFFFFu

/* Synthetic names that stand for remote hosts wherever a port's name is expected. The table lives as long as the
 * library is loaded, and any thread may use it. Two records are one address when family and address bytes agree. */
#pragma once

#include <hbarm/ip_info.h>
#include <hbarm/types.h>

/* Byte 1 of every such name. */
#define RM_HOST_NAME_MARK 0xAEu

/* Writes the address's name; one that is known already keeps its name and its first record. Null: name gives 4. */
RM_API RM_STATUS IPAddrTbl_AddIpAddress(HBA_NAME* name, RM_IP_INFO address);

/* Forgets the address, known or not. Its name is never used again. */
RM_API RM_STATUS IPAddrTbl_RemoveIpAddress(RM_IP_INFO address);

/* RM_STATUS_ERROR_HOST_NOT_FOUND when the name stands for no address. Null: address must not be null. */
RM_API RM_STATUS IPAddrTbl_GetIpAddress(HBA_NAME name, RM_IP_INFO* address);

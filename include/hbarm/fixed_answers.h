/* Calls that agents share with other platforms, and that have nothing to do on this one. */
#pragma once

#include <hbarm/types.h>
#include <wchar.h>

/* These succeed. Null: callback, context and registration may be null; path must not be null. */
RM_API RM_STATUS LRM_QueryHBA(HBA_NAME wwpn);
RM_API RM_STATUS LRM_RegisterForAdapterPortEvents(HBA_NAME wwpn, void* callback, void* context, void* registration);
RM_API RM_STATUS LRM_UnRegisterForAdapterPortEvents(void* registration);
RM_API RM_STATUS RM_SetOOBTimeout(uint32_t timeout);
RM_API RM_STATUS RM_SendHBAFileA(HBA_NAME proxy, HBA_NAME wwpn, const char* path, void* context);
RM_API RM_STATUS RM_SendHBAFileW(HBA_NAME proxy, HBA_NAME wwpn, const wchar_t* path, void* context);
RM_API RM_STATUS RM_CloseAdapter(uint32_t handle);
/* Sets `count` to 0. Null: count must not be null. */
RM_API RM_STATUS RM_GetAllDiscoveredPortsInfo(uint32_t instance, uint32_t* count);
RM_API void RM_NewThread(uint32_t thread);
RM_API void RM_ThreadExit(uint32_t thread);

/* These answer RM_STATUS_ERROR_NOT_SUPPORTED. Null: host, address and name must not be null. */
RM_API RM_STATUS RM_RemoteOOBHostAddr(const char* host, void* address, void* name);
RM_API RM_STATUS RM_RemoteOOBHostAddrV2(const char* host, void* address, void* name);
RM_API RM_STATUS RM_GenerateSANReport(uint64_t destination, int32_t format);
/* Sets `enabled` to 0. Null: enabled and unused must not be null. */
RM_API RM_STATUS LRM_IsHostMultipathEnabled(HBA_NAME wwpn, uint32_t* enabled, void* unused);

/* Sets both numbers to 0 and answers RM_STATUS_ERROR; RM_GetHlkLibVer has the version.
 * Null: major and minor must not be null. */
RM_API RM_STATUS LRM_getHlkLibraryVersion(HBA_NAME wwpn, uint32_t* major, uint32_t* minor);

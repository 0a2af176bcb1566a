#include <hbarm/fixed_answers.h>

RM_STATUS LRM_QueryHBA(HBA_NAME /*wwpn*/) { return RM_STATUS_OK; }

RM_STATUS LRM_RegisterForAdapterPortEvents(HBA_NAME /*wwpn*/, void* /*callback*/, void* /*context*/,
                                           void* /*registration*/) {
  return RM_STATUS_OK;
}

RM_STATUS LRM_UnRegisterForAdapterPortEvents(void* /*registration*/) { return RM_STATUS_OK; }

RM_STATUS RM_SetOOBTimeout(uint32_t /*timeout*/) { return RM_STATUS_OK; }

RM_STATUS RM_SendHBAFileA(HBA_NAME /*proxy*/, HBA_NAME /*wwpn*/, const char* /*path*/, void* /*context*/) {
  return RM_STATUS_OK;
}

RM_STATUS RM_SendHBAFileW(HBA_NAME /*proxy*/, HBA_NAME /*wwpn*/, const wchar_t* /*path*/, void* /*context*/) {
  return RM_STATUS_OK;
}

RM_STATUS RM_CloseAdapter(uint32_t /*handle*/) { return RM_STATUS_OK; }

RM_STATUS RM_GetAllDiscoveredPortsInfo(uint32_t /*instance*/, uint32_t* count) {
  *count = 0;
  return RM_STATUS_OK;
}

void RM_NewThread(uint32_t /*thread*/) {}

void RM_ThreadExit(uint32_t /*thread*/) {}

RM_STATUS RM_RemoteOOBHostAddr(const char* /*host*/, void* /*address*/, void* /*name*/) {
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS RM_RemoteOOBHostAddrV2(const char* /*host*/, void* /*address*/, void* /*name*/) {
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS RM_GenerateSANReport(uint64_t /*destination*/, int32_t /*format*/) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

RM_STATUS LRM_IsHostMultipathEnabled(HBA_NAME /*wwpn*/, uint32_t* enabled, void* /*unused*/) {
  *enabled = 0;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS LRM_getHlkLibraryVersion(HBA_NAME /*wwpn*/, uint32_t* major, uint32_t* minor) {
  *major = 0;
  *minor = 0;
  return RM_STATUS_ERROR;
}

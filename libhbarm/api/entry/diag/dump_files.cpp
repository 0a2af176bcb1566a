#include <hbarm/dump_files.h>

RM_STATUS LRM_GetDumpRetentionCount(HBA_NAME /*unused*/, uint32_t* count) { return CRM_GetDumpRetentionCount(count); }

RM_STATUS LRM_SetDumpRetentionCount(HBA_NAME /*unused*/, uint32_t count) { return CRM_SetDumpRetentionCount(count); }

RM_STATUS LRM_GetDumpDirectoryA(HBA_NAME /*unused*/, char* directory, uint32_t size) {
  return CRM_GetDumpDirectoryA(directory, size);
}

RM_STATUS LRM_GetDumpDirectoryW(HBA_NAME /*unused*/, wchar_t* directory, uint32_t size) {
  return CRM_GetDumpDirectoryW(directory, size);
}

RM_STATUS LRM_SetDumpDirectory(HBA_NAME /*unused*/, const char* volume) { return CRM_SetDumpDirectory(volume); }

RM_STATUS LRM_GetDumpFileNames(HBA_NAME unused, RM_DUMP_FILE_LIST* list) {
  const uint32_t capacity = list->total;
  uint32_t stored = 0;
  const RM_STATUS status = CRM_GetDumpFileNames(unused, list, capacity, 0, &stored);
  return list->total > capacity ? RM_STATUS_ERROR_BUFFER_SIZE : status;
}

RM_STATUS LRM_DeleteDumpFiles(HBA_NAME wwpn) { return CRM_DeleteDumpFiles(wwpn); }

RM_STATUS LRM_GenerateDump(uint64_t unused, HBA_NAME wwpn) { return CRM_GenerateDump(unused, wwpn); }

#include <hbarm/converged_settings.h>
#include <hbarm/nic.h>
#include <sys/stat.h>

#include "api/entry/frame.h"
#include "base/unwaiting_open.h"
#include "runtime/registry/port_queries.h"

using namespace hbarm;

namespace {

// Only a regular file has a size to check: a pipe would hold up the open until a writer came.
RM_STATUS checkProvisioningFile(const char* path) {
  constexpr off_t kSmallest = 120;
  constexpr off_t kLargest = 16320;
  const Descriptor file = openRegularFile(path);
  struct stat status {};
  if (!file || fstat(file.get(), &status) != 0) return RM_STATUS_ERROR_OPENING_RESOURCE;
  return status.st_size >= kSmallest && status.st_size <= kLargest ? RM_STATUS_OK : RM_STATUS_ERROR_INVALID_FILE;
}

}  // namespace

RM_STATUS LRM_CNA_GetEventLog(HBA_NAME name, _RM_CNA_EVENT_LOG* log) {
  traceEntry();
  return CvnGetCNAEventLog(name, log);
}

RM_STATUS LRM_CNA_ClearEventLog(HBA_NAME name) {
  traceEntry();
  return CvnClearCNAEventLog(name);
}

RM_STATUS LRM_SetVNTagConfigInfo(HBA_NAME name, rmvntagconfigInfo* config) {
  if (config == nullptr) return RM_STATUS_ERROR_ARG;
  config->file[sizeof config->file - 1] = '\0';
  if (config->version != RM_VNTAG_CONFIG_VERSION || config->file[0] == '\0') return RM_STATUS_ERROR_ARG;
  if (const RM_STATUS status = checkProvisioningFile(config->file)) return status;
  return CvnCNASetVNTagConfigInfo(name, config);
}

RM_STATUS LRM_SetPhyPortSpeedSettings(HBA_NAME name, const char* speed, RM_PHY_SPEED_MODE mode, uint32_t cableLength) {
  traceEntry();
  if (mode == 0) return RM_STATUS_ERROR_ARG;
  return CvnCNASetPhyPortSpeed(name, speed, mode, static_cast<int>(cableLength));
}

RM_STATUS LRM_GetAdapterPersonalityInfo(HBA_NAME name, RM_PersonalityInfo* info) {
  traceEntry();
  if (info == nullptr) return RM_STATUS_ERROR_ARG;
  return CvnCNAGetAdapterPersonalityInfo(name, info);
}

RM_STATUS LRM_ChangeAdapterPersonality(HBA_NAME name, const char* personality) {
  traceEntry();
  if (personality == nullptr) return RM_STATUS_ERROR_ARG;
  return CvnCNAChangeAdapterPersonality(name, personality);
}

RM_STATUS LRM_EraseAdapterConfig(HBA_NAME name, uint32_t kind, uint32_t unused) {
  traceEntry();
  return CvnCNAEraseConfig(name, static_cast<int32_t>(kind), unused);
}

RM_STATUS LRM_SetDebugTraces(uint32_t facility, uint32_t level) {
  traceLine(LogBit::Entry, "LRM_SetDebugTraces");
  if (static_cast<uint8_t>(facility) != RM_TRACE_FACILITY_ZARI || level >= RM_TRACE_LEVELS) return RM_STATUS_ERROR_ARG;
  return CvnSetZariDebugLevel(level);
}

RM_STATUS LRM_RunFwCli(HBA_NAME name, const char* first, const char* second) {
  traceLine(LogBit::Entry, "LRM_RunFwCli");
  return CRM_RunFwCli(name, first, second);
}

RM_STATUS LRM_GetVirtualFunctionList(HBA_NAME name, RM_SRIOV_VF_ADDR_LIST* list) {
  traceEntry();
  if (list == nullptr) return RM_STATUS_ERROR_ARG;
  return CRM_GetSriovVfAddrList(name, list);
}

RM_STATUS LRM_GetVirtualFunctionProperties(HBA_NAME name, uint64_t mac, RM_SRIOV_VF_PROPS* properties) {
  traceEntry();
  if (properties == nullptr) return RM_STATUS_ERROR_ARG;
  return CRM_GetSriovVfProps(name, mac, properties);
}

#include <hbarm/firmware.h>
#include <hbarm/local_ports.h>

#include "api/entry/frame.h"
#include "firmware/download.h"

using namespace hbarm;

RM_STATUS LRM_DownloadFirmware(HBA_NAME wwpn, const char* fileName, uint32_t /*unused*/) {
  rm_fprintf(LogFp, "\n  skipping the rep file name creation\n");
  return RMDL_DownloadFirmware(wwpn, fileName);
}

RM_STATUS LRM_DownloadFirmwareW(HBA_NAME wwpn, const char* fileName, uint32_t unused) {
  return LRM_DownloadFirmware(wwpn, fileName, unused);
}

RM_STATUS LRM_ResetHBA(HBA_NAME wwpn, uint32_t kind) { return RMDL_ResetHBA(wwpn, kind); }

RM_STATUS RM_LocalDownloadFirmware(HBA_NAME wwpn, const char* fileName) {
  traceLine(LogBit::Commands, "[RM_LocalDownloadFirmwareW] ");
  if (fileName == nullptr) return RM_STATUS_ERROR_ARG;
  traceText(LogBit::Commands, "Filename: '%s'\n", fileName);
  uint32_t local = 0;
  if (RM_IsLocalHBA(wwpn, &local) != RM_STATUS_OK || local == 0) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  return RMDL_DownloadFirmware(wwpn, fileName);
}

RM_STATUS RM_LocalDownloadFirmwareW(HBA_NAME wwpn, const char* fileName) {
  if (fileName != nullptr) traceText(LogBit::Commands, "Filename not converted to single-byte: '%s'\n", fileName);
  return RM_LocalDownloadFirmware(wwpn, fileName);
}

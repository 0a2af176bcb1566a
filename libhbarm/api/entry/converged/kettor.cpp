#include <hbarm/kettor.h>
#include <hbarm/sabrel_cee.h>

#include "api/entry/frame.h"
#include "cna/kettor/firmware.h"
#include "runtime/settings/repository.h"

using namespace hbarm;

namespace {

template <class Worker>
RM_STATUS withKettorBoard(HBA_NAME wwpn, Worker worker) {
  return withBoard(wwpn, worker, RM_STATUS_ERROR_NOT_VORKAD_PORT);
}

template <class Settings>
RM_STATUS withCeeBoard(HBA_NAME wwpn, Settings* settings, RM_STATUS (*worker)(uint32_t, Settings*)) {
  const auto board = fcBoardOf(wwpn);
  return board ? worker(*board, settings) : RM_STATUS_ERROR_INVALID_HANDLE;
}

template <class Settings>
RM_STATUS withCeeRecord(HBA_NAME wwpn, Settings* settings, RM_STATUS (*worker)(uint32_t, Settings*)) {
  return settings != nullptr ? withCeeBoard(wwpn, settings, worker) : RM_STATUS_ERROR_ARG;
}

}  // namespace

RM_STATUS LRM_GetKettorParams(HBA_NAME wwpn, RM_KETTOR_PARAMS* params) {
  return withKettorBoard(wwpn, [&](uint32_t board) { return CRM_GetKettorParams(board, params, 1); });
}

RM_STATUS LRM_SetKettorParam(HBA_NAME wwpn, uint32_t id, uint32_t value) {
  return withKettorBoard(wwpn, [&](uint32_t board) { return CRM_SetKettorParam(board, id, value); });
}

RM_STATUS LRM_KettorDownload(HBA_NAME wwpn, const char* fileName, uint32_t unused) try {
  char path[kPathSize];
  GenerateRepositoryNameUNIX(fileName, path);
  return withKettorBoard(
      wwpn, [&](uint32_t board) { return MapKettorFwDownloadStatus(CRM_KettorDownload(board, path, unused)); });
} catch (const std::exception&) {
  return RM_STATUS_ERROR;
}

RM_STATUS LRM_KettorDownloadW(HBA_NAME wwpn, const char* fileName, uint32_t unused) {
  return LRM_KettorDownload(wwpn, fileName, unused);
}

RM_STATUS LRM_KettorTest(HBA_NAME wwpn, uint32_t operation, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4,
                         uint32_t p5, uint32_t p6) {
  return CRM_KettorTest(CvnGetBoardNumber(wwpn), operation, p1, p2, p3, p4, p5, p6);
}

RM_STATUS LRM_CEE_GetAddlParams(HBA_NAME wwpn, RM_CEE_ADDL_PARAMS* params) {
  return withCeeBoard(wwpn, params, CRM_GetAddlParams);
}

RM_STATUS LRM_GetEtsPgInfo(HBA_NAME wwpn, RM_CEE_ETS_PG_INFO* info) {
  return withCeeRecord(wwpn, info, CRM_GetEtsPgInfo);
}

RM_STATUS LRM_SetEtsPgInfo(HBA_NAME wwpn, const RM_CEE_ETS_PG_INFO* info) {
  return withCeeRecord(wwpn, info, CRM_SetEtsPgInfo);
}

RM_STATUS LRM_GetFcoeFipParams(HBA_NAME wwpn, RM_CEE_FIP_PARAMS* params) {
  return withCeeRecord(wwpn, params, CRM_GetFcoeFipParams);
}

RM_STATUS LRM_SetFcoeFipParams(HBA_NAME wwpn, const RM_CEE_FIP_PARAMS* params) {
  return withCeeRecord(wwpn, params, CRM_SetFcoeFipParams);
}

RM_STATUS LRM_GetFcfList(HBA_NAME wwpn, RM_CEE_FCF_LIST* list) { return withCeeRecord(wwpn, list, CRM_GetFcfList); }

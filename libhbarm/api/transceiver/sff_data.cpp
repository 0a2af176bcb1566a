#include "api/transceiver/sff_data.h"

#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

namespace hbarm {
namespace {

/// Without a link, the port's own module.
RM_STATUS readRecord(const char* operation, HBA_NAME wwpn, std::optional<uint32_t> link, RM_SFF_DATA* data,
                     uint32_t* size) {
  if (*size >= sizeof data->version) data->version = RM_SFF_VERSION;
  if (*size < sizeof *data) {
    traceLine(LogBit::Errors, "%s: : not enough memory allocated for buffer passed in.", operation);
    return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
  }
  const auto board = boardOf(wwpn);
  if (!board) {
    rm_fprintf(LogFp, "\n%s : bad status back from attempt to get HBA board number.", operation);
    return RM_STATUS_ERROR_INVALID_HANDLE;
  }
  const RM_STATUS status = link ? BFS_ReadLmsdV2(*board, data->pageA0, data->pageA2, &data->summary, *link)
                                : BFS_ReadLmsd(*board, data->pageA0, data->pageA2, &data->summary);
  *size = status == RM_STATUS_OK || link ? sizeof *data : 0;
  if (status != RM_STATUS_OK) traceLine(LogBit::Errors, "%s: bad status back from dump link module data.\n", operation);
  return status;
}

bool isTrunked(HBA_NAME wwpn) {
  uint32_t active = 0;
  return CRM_IsTrunkingActive(wwpn, &active) == RM_STATUS_OK && active == 1;
}

bool hasReadableTrunk(HBA_NAME wwpn) {
  RM_TRUNK_INFO trunk{};
  return isTrunked(wwpn) && CRM_GetTrunkInfo(wwpn, &trunk) == RM_STATUS_OK;
}

RM_STATUS readOwnModule(HBA_NAME wwpn, bool (*refusedForTrunk)(HBA_NAME), RM_SFF_DATA* data, uint32_t* size) {
  if (lacksFeature(wwpn, Feature::Transceiver)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  if (refusedForTrunk(wwpn)) return RM_STATUS_ERROR_TRUNKING_ENABLED;
  return readRecord("CRM_GetSffData", wwpn, std::nullopt, data, size);
}

}  // namespace

RM_STATUS getSffDataUnderLock(HBA_NAME wwpn, RM_SFF_DATA* data, uint32_t* size) {
  return readOwnModule(wwpn, isTrunked, data, size);
}

}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_GetSffData(HBA_NAME wwpn, RM_SFF_DATA* data, uint32_t* size) {
  return readOwnModule(wwpn, hasReadableTrunk, data, size);
}

RM_STATUS CRM_GetTrunkedSffData(HBA_NAME wwpn, uint32_t link, RM_SFF_DATA* data, uint32_t* size) {
  if (lacksFeature(wwpn, Feature::Transceiver)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  return readRecord(__func__, wwpn, link, data, size);
}

// Where each family keeps its vital product data.
#include "api/vpd.h"

#include <hbarm/config_regions.h>
#include <hbarm/iscsi.h>
#include <hlk/regions.h>

#include "adapter/temperature.h"
#include "firmware/flash_files.h"
#include "runtime/identity/families.h"
#include "runtime/log.h"
#include "runtime/pause.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/feature_list.h"
#include "runtime/registry/features.h"

namespace hbarm {
namespace {

using RawVpd = std::array<uint8_t, RM_VPD_SIZE>;

RM_STATUS readMelvantRegion(uint32_t board, RawVpd& raw, uint32_t& length) {
  constexpr int kAttempts = 3;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) cvn_usleep(200 * kMillisecond);
    raw = {};
    length = raw.size();
    if (HLK_IssueDumpMBox(board, HLK_DUMP_REGION, 0, RM_REGION_VPD, 0, raw.data(), &length) == HLK_OK)
      return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR;
}

RM_STATUS readRegion(uint32_t board, RawVpd& raw, uint32_t& length) {
  uint32_t temperature = 0;
  if (GetBoardTemp(board, &temperature) == RM_STATUS_ERROR_OVERHEATED) return RM_STATUS_ERROR_OVERHEATED;
  traceText(LogBit::Commands, "\nEPT: CRM_GetVPD: Board=%d, Region=14", board);
  length = RM_REGION_MAX_TRANSFER;
  return BFS_ReadConfigRegion(board, RM_REGION_VPD, RM_REGION_MAX_TRANSFER, &length, raw.data());
}

RM_STATUS readRaw(HBA_NAME wwpn, uint32_t board, RawVpd& raw, uint32_t& length) {
  length = raw.size();
  if (board >= MAXHOSTADAPTERS) return CRM_NIC_iSCSI_GetVPD(wwpn, raw.data(), &length);
  const uint32_t deviceId = brdInfoFeatureMgmt[board].pciId >> 16;
  if (isMelvantFCoEBoard(deviceId)) return readMelvantRegion(board, raw, length);
  if (isBrevikFCBoard(deviceId)) return FFS_ReadVPD(board, "/vpd/fc_pf.vpd", raw, length);
  if (isBrevikFCoEBoard(deviceId)) return FFS_ReadVPD(board, "/vpd/fcoe_pf.vpd", raw, length);
  return readRegion(board, raw, length);
}

}  // namespace

RM_STATUS GetVPD(HBA_NAME wwpn, void* buffer, uint32_t* size) {
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  const MutableBytes list = mutableBytesAt(buffer, *size);
  std::ranges::fill(list, 0);

  RawVpd raw{};
  uint32_t length = 0;
  if (const RM_STATUS status = readRaw(wwpn, *board, raw, length)) return status;
  if (length > list.size()) return RM_STATUS_ERROR_MORE_DATA;
  *size = length;
  copyBytes(list.first(length), raw);
  return convertVpd(list, length);
}

}  // namespace hbarm

RM_STATUS CRM_GetVPD(HBA_NAME wwpn, void* buffer, uint32_t* size) {
  if (hbarm::lacksFeature(wwpn, hbarm::Feature::Vpd)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  return hbarm::GetVPD(wwpn, buffer, size);
}

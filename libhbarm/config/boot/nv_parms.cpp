// The NV parameters of region 0, and the boot-BIOS switch.
#include <hbarm/config_regions.h>
#include <hbarm/firmware_params.h>
#include <hlk/regions.h>

#include "adapter/mailbox/commands.h"
#include "adapter/port_names.h"
#include "adapter/sli/commands.h"
#include "config/boot/board_class.h"
#include "config/boot/senders.h"
#include "config/boot_switches.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

bool fabricAssignsName(HBA_NAME wwpn) {
  uint8_t enabled = 0;
  return CRM_GetFwParamFaPwwn(wwpn, &enabled) == RM_STATUS_OK && enabled != 0;
}

bool meansRegionAbsent(uint32_t hlkStatus) {
  return hlkStatus == HLK_REGION_NOT_INITIALIZED || hlkStatus == HLK_REGION_EMPTY || hlkStatus == HLK_REGION_INVALID;
}

RM_STATUS writeOrRebuild(uint32_t board, const void* record) {
  constexpr uint32_t kRebuiltSize = 60;
  const RM_STATUS first = BFS_WriteNvParms(board, record);
  if (first != RM_STATUS_ERROR_REGION_NOT_INITIALIZED) return first;
  if (const RM_STATUS status = BFS_ReconstructRegion(board, RM_REGION_NV_PARMS, kRebuiltSize)) return status;
  return BFS_WriteNvParms(board, record);
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS BFS_ReadNvParms(uint32_t board, void* record) {
  RM_MAILBOX mailbox(MBX_READ_NV);
  if (const RM_STATUS status = statusOfRegionMailbox(sendRegionMailbox(board, mailbox), mailbox)) return status;
  copyBytes(mutableBytesAt(record, RM_NV_PARMS_SIZE), mailbox.bytes(kNvParmsAt, RM_NV_PARMS_SIZE));
  return RM_STATUS_OK;
}

RM_STATUS BFS_WriteNvParms(uint32_t board, const void* record) {
  const Bytes parameters = bytesAt(record, RM_NV_PARMS_SIZE);
  if (allZero(parameters) && classOf(board) == BoardClass::BrevikOrFennix) return RM_STATUS_ERROR_INVALID_VALUE;
  RM_MAILBOX mailbox = RM_MAILBOX(MBX_WRITE_NV).put(kNvParmsAt, parameters);
  return statusOfRegionMailbox(sendRegionMailbox(board, mailbox), mailbox);
}

RM_STATUS BFS_ReadConfigRegion0(uint32_t board, void* record) {
  const BoardClass boardClass = classOf(board);
  if (boardClass == BoardClass::Dravon) return RM_STATUS_OK;
  if (boardClass == BoardClass::BrevikOrFennix) return BFS_ReadNvParms(board, record);
  uint32_t length = RM_NV_PARMS_SIZE;
  return BFS_ReadConfigRegion(board, RM_REGION_NV_PARMS, length, &length, record);
}

RM_STATUS BFS_WriteConfigRegion0(uint32_t board, const void* record) {
  if (classOf(board) == BoardClass::Dravon) return RM_STATUS_OK;
  HBA_NAME wwpn{};
  if (const RM_STATUS status = CvnGetWwpn(board, &wwpn)) return status;
  if (!fabricAssignsName(wwpn)) return writeOrRebuild(board, record);

  // The record was read with the names that the fabric gave, and those must not become the port's own.
  HBA_NAME storedWwpn{};
  HBA_NAME storedWwnn{};
  if (const uint32_t status = ReadAdapterWWN(board, CVN_READ_WWN_NON_VOLATILE, storedWwpn, storedWwnn)) {
    return meansRegionAbsent(status) ? RM_STATUS_OK : RM_STATUS_ERROR;
  }
  std::array<uint8_t, RM_NV_PARMS_SIZE> parameters{};
  copyBytes(parameters, bytesAt(record, parameters.size()));
  ByteWriter(parameters).write(storedWwpn).write(storedWwnn);
  return writeOrRebuild(board, parameters.data());
}

void BFS_InitConfigRegion0Data(uint32_t board, void* record) {
  ByteWriter out(mutableBytesAt(record, RM_NV_PARMS_SIZE));
  out.fill(RM_NV_PARMS_SIZE, Options.FILLBYTE);
  const BoardClass boardClass = classOf(board);
  HBA_NAME wwpn{};
  if (boardClass == BoardClass::Dravon || CvnGetWwpn(board, &wwpn) != RM_STATUS_OK) return;

  rm_printf("\n Using current wwpn.");
  HBA_NAME wwnn = wwpn;
  wwnn.wwn[0] = kNodeNameFormat;
  out.at(0);
  for (const HBA_NAME& name : {wwpn, wwnn})
    out.write(boardClass == BoardClass::Older ? withHalvesReversed(name) : name);
}

RM_STATUS BFS_ReadWakeupParams(uint32_t board, void* image) {
  const BoardClass boardClass = classOf(board);
  if (boardClass == BoardClass::Dravon) return RM_STATUS_OK;
  if (boardClass == BoardClass::Older) {
    uint32_t length = RM_REGION_WAKEUP_SIZE;
    return BFS_ReadConfigRegion(board, RM_REGION_WAKEUP, length, &length, image);
  }

  // These boards have no such region; a mark in the boot BIOS's id lets it read as present.
  constexpr size_t kMarkAt = offsetof(RM_WAKEUP_REGION, boot_bios_wd) + 2;
  uint8_t enabled = 0;
  if (const RM_STATUS status = SC_PerformCommonGetBootConfig(board, enabled)) return status;
  if (enabled != 0) ByteWriter(mutableBytesAt(image, RM_REGION_WAKEUP_SIZE), kMarkAt).u8(0xFF);
  return RM_STATUS_OK;
}

RM_STATUS BFS_UpdateWakeupParams(uint32_t board, uint32_t enable) {
  const BoardClass boardClass = classOf(board);
  if (boardClass == BoardClass::Dravon || IsTrosk(board)) return RM_STATUS_OK;
  if (boardClass == BoardClass::Older) {
    HBA_NAME wwpn{};
    if (const RM_STATUS status = CvnGetWwpn(board, &wwpn)) return status;
    return SetBootBiosState(wwpn, enable);
  }

  uint8_t enabled = 0;
  if (const RM_STATUS status = SC_PerformCommonGetBootConfig(board, enabled)) return status;
  return enabled == enable ? RM_STATUS_OK : SC_PerformCommonSetBootConfig(board, static_cast<uint8_t>(enable));
}

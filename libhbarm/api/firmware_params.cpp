#include <hbarm/firmware_params.h>

#include "adapter/mailbox/commands.h"
#include "adapter/sli/commands.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/registry/port_queries.h"

using namespace hbarm;

RM_STATUS CRM_GetFecEnable(HBA_NAME wwpn, uint8_t* enabled) {
  constexpr size_t kFecByte = 5;
  constexpr uint8_t kFecBit = 0x20;
  if (lacksFeature(wwpn, Feature::Fec)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  TopologyReply reply{};
  const RM_STATUS status = ReadTopology(CvnGetBoardNumber(wwpn), reply);
  if (status == RM_STATUS_OK) *enabled = (reply[kFecByte] & kFecBit) != 0;
  return status;
}

RM_STATUS CRM_SetFecEnable(HBA_NAME wwpn, int32_t enable) {
  constexpr uint32_t kEnable = 1u << 16;
  constexpr uint32_t kFibreChannelLink = 1u << 6;
  constexpr uint32_t kLastLinkNumber = 62;
  const auto wanted = static_cast<uint8_t>(enable);
  uint8_t current = 0;
  if (const RM_STATUS status = CRM_GetFecEnable(wwpn, &current)) return status;
  if (wanted == current) return RM_STATUS_OK;

  const uint32_t board = CvnGetBoardNumber(wwpn);
  const uint32_t link = CvnGetPortNumber(board);
  const uint32_t word = (wanted != 0 ? kEnable : 0) | kFibreChannelLink | (link <= kLastLinkNumber ? link : 0);
  return SC_CommonSetFeature(board, SliFeature::Fec, bytesOf(word));
}

// One getter and one setter for each setting that the firmware keeps. Nothing is cached.
#include <hbarm/firmware_params.h>

#include "adapter/mailbox/commands.h"
#include "adapter/sli/commands.h"
#include "adapter/sli/link_commands.h"
#include "adapter/sli/sli_config.h"
#include "api/port/firmware_param_table.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/registry/port_queries.h"

namespace hbarm {
namespace {

/// The gate and the lookup that most of these begin with.
template <class Step>
RM_STATUS onBoardWith(Feature feature, HBA_NAME wwpn, Step step) {
  if (lacksFeature(wwpn, feature)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  const auto board = boardOf(wwpn);
  return board ? step(*board) : RM_STATUS_ERROR_NOT_VORKAD_PORT;
}

RM_STATUS setWord(uint32_t board, SliFeature feature, uint32_t word) {
  return SC_CommonSetFeature(board, feature, bytesOf(word));
}

struct DPortState {
  explicit DPortState(uint32_t board)
      : status(SC_Perform_FcoeSetDPortMode(board, DPortMode::Query, true, &enabled, &dynamic)) {}

  uint32_t enabled = 0;
  uint32_t dynamic = 0;
  RM_STATUS status;
};

/// By RM_TOPOLOGY_ value: the failover flag (TF) in bit 2 and the first topology (PT) below it.
constexpr std::array<uint8_t, 4> kTopologyCodes{4, 5, 2, 1};

}  // namespace

uint32_t lowestTopology(HBA_NAME wwpn) {
  if (!hasFeature(wwpn, Feature::BrevikG6) && !hasFeature(wwpn, Feature::Fennix)) return RM_TOPOLOGY_LOOP_FIRST;
  return hasFeature(wwpn, Feature::LoopTopology) ? RM_TOPOLOGY_LOOP : RM_TOPOLOGY_POINT_TO_POINT;
}

}  // namespace hbarm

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
  constexpr uint32_t kLastLinkNumber = 62;
  const auto wanted = static_cast<uint8_t>(enable);
  uint8_t current = 0;
  if (const RM_STATUS status = CRM_GetFecEnable(wwpn, &current)) return status;
  if (wanted == current) return RM_STATUS_OK;

  const uint32_t board = CvnGetBoardNumber(wwpn);
  const uint32_t link = CvnGetPortNumber(board);
  const uint32_t word = (wanted != 0 ? kEnable : 0) | kFibreChannelLink | (link <= kLastLinkNumber ? link : 0);
  return setWord(board, SliFeature::Fec, word);
}

RM_STATUS CRM_GetFwParamFaPwwn(HBA_NAME wwpn, uint8_t* enabled) {
  constexpr size_t kFlagsAt = 3;
  constexpr uint8_t kFabricAssigned = 0x40;
  return onBoardWith(Feature::FaPwwn, wwpn, [enabled](uint32_t board) {
    Config4Reply reply{};
    const RM_STATUS status = ReadConfig4(board, reply);
    if (status == RM_STATUS_OK) *enabled = (reply[kFlagsAt] & kFabricAssigned) != 0;
    return status;
  });
}

RM_STATUS CRM_SetFwParamFaPwwn(HBA_NAME wwpn, int32_t enable) {
  return onBoardWith(Feature::FaPwwn, wwpn,
                     [enable](uint32_t board) { return setWord(board, SliFeature::FabricAssignedName, enable != 0); });
}

RM_STATUS CRM_GetFwParamDynamicDPort(HBA_NAME wwpn, uint8_t* enabled) {
  return onBoardWith(Feature::DynamicDPort, wwpn, [enabled](uint32_t board) {
    const DPortState state(board);
    if (state.status != RM_STATUS_OK) return state.status;
    if (state.enabled == 0) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
    *enabled = state.dynamic != 0;
    return RM_STATUS_OK;
  });
}

RM_STATUS CRM_SetFwParamDynamicDPort(HBA_NAME wwpn, int32_t enable) {
  return onBoardWith(Feature::DynamicDPort, wwpn, [enable](uint32_t board) {
    DPortState state(board);
    if (state.status != RM_STATUS_OK) return state.status;
    if (state.dynamic == static_cast<uint32_t>(enable)) return RM_STATUS_ERROR_SAME_VALUE;
    state.dynamic = enable;
    return SC_Perform_FcoeSetDPortMode(board, DPortMode::SetDynamic, true, &state.enabled, &state.dynamic);
  });
}

RM_STATUS CRM_GetFwParamTopology(HBA_NAME wwpn, uint8_t* topology) {
  constexpr size_t kTopologyAt = 6;
  constexpr uint8_t kValid = 0x80;
  if (!hasFeature(wwpn, Feature::PersistentTopology)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  Config4Reply reply{};
  if (const RM_STATUS status = ReadConfig4(*board, reply)) return status;

  if ((reply[kTopologyAt] & kValid) == 0) {
    traceText(LogBit::Errors,
              "\n[CRM_GetFwParamTopology] - ERROR: Invalid Persistent Topology Valid (PTV) value = %d\n", 0);
    return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  }
  const uint8_t code = reply[kTopologyAt] >> 4 & 0x7;
  const auto known = std::ranges::find(kTopologyCodes, code);
  if (known == kTopologyCodes.end()) {
    traceText(LogBit::Errors,
              "\n[CRM_GetFwParamTopology] - ERROR = Invalid persistent topology (PT) value = %d, TF = %d\n", code & 0x3,
              code >> 2);
    return RM_STATUS_ERROR;
  }
  *topology = static_cast<uint8_t>(known - kTopologyCodes.begin());
  return RM_STATUS_OK;
}

RM_STATUS CRM_SetFwParamTopology(HBA_NAME wwpn, int32_t topology) {
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  if (featureAnswer(wwpn, Feature::PersistentTopology).value_or(kFeatureAbsent) == kFeatureAbsent) {
    return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  }
  const auto wanted = static_cast<uint32_t>(topology);
  if (wanted >= kTopologyCodes.size()) return RM_STATUS_ERROR_INVALID_VALUE;
  if (wanted < lowestTopology(wwpn)) {
    return wanted == RM_TOPOLOGY_LOOP ? RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER : RM_STATUS_ERROR_INVALID_VALUE;
  }
  return setWord(*board, SliFeature::PersistentTopology, kTopologyCodes[wanted]);
}

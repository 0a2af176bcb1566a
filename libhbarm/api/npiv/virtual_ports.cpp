#include "api/npiv/virtual_ports.h"

#include <hlk/npiv.h>

#include "api/targets/mapping.h"
#include "api/targets/nodes.h"
#include "base/status_map.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

// Results of the driver interface where it manages virtual ports itself.
constexpr uint32_t kInvalidBoard = 3;
constexpr uint32_t kInvalidPort = 4;

constexpr StatusMap kQueryFailures{{{HLK_NOT_SUPPORTED, RM_STATUS_ERROR_VPORTS_NOT_SUPPORTED},
                                    {kInvalidBoard, RM_STATUS_ERROR_INVALID_HANDLE},
                                    {kInvalidPort, RM_STATUS_ERROR_INVALID_VPORT}},
                                   /*otherwise=*/RM_STATUS_ERROR};

RM_STATUS admitList(const HBA_NAME& wwpn, const void* list, uint32_t& board) {
  if (IsTargetModeUsingWWN(wwpn)) return RM_STATUS_ERROR_TARGET_MODE;
  return list != nullptr ? findNpivBoard(wwpn, "VPList", board) : RM_STATUS_ERROR_NULL_BUFFER;
}

template <class Entry>
RM_STATUS askForRoom(uint32_t needed, uint32_t& count, Entry* entries) {
  std::ranges::fill(mutableBytesAt(entries, count * sizeof(Entry)), 0);
  count = needed;
  return RM_STATUS_ERROR_MORE_DATA;
}

void deliver(const HLK_VPORT_ATTRIB& from, RM_VPORT_ATTRIBUTES& to) {
  const uint8_t sharedVersion = std::min(from.version, to.version);
  to.version = from.version;
  copyBytes(to.headBytes, from.headBytes);
  to.wwpn = from.wwpn;
  to.wwnn = from.wwnn;
  copyBytes(mutableBytesOf(to.name), bytesOf(from.name));
  to.firstWord = from.firstWord;
  copyBytes(to.stateBytes, from.stateBytes);
  to.lastByte = from.lastByte;
  to.longWord = from.longWord;
  if (sharedVersion >= 2) {
    to.version2LongWord = from.version2LongWord;
    to.version2Word = from.version2Word;
  }
  if (sharedVersion >= 3) to.version3Byte = from.version3Byte;
}

}  // namespace

RM_STATUS findNpivBoard(const HBA_NAME& wwpn, const char* operation, uint32_t& board) {
  board = CvnGetBoardNumber(wwpn);
  if (board == RM_NO_BOARD) {
    trace(LogBit::Errors, "%s, Bad ObjectPort: %s", operation, wwnText(wwpn).c_str());
    return RM_STATUS_ERROR_INVALID_HANDLE;
  }
  return lacksFeature(wwpn, Feature::Vport) ? RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER : RM_STATUS_OK;
}

RM_STATUS VPList(HBA_NAME wwpn, RM_VPORT_LIST* list) {
  uint32_t board = RM_NO_BOARD;
  if (const RM_STATUS status = admitList(wwpn, list, board); status != RM_STATUS_OK) return status;
  ListBuffer<HLK_VPORT_LIST, HLK_VPORT_ENTRY> ports(list->count);
  if (!ports) return RM_STATUS_ERROR_MALLOC;

  ports->count = list->count;
  if (const uint32_t result = HLK_VPGetList(board, ports.get()); result != HLK_OK) {
    trace(LogBit::Errors, "VPList, HLK_VPGetList failed, status: %d board: %d", result, board);
    if (result == HLK_MORE_DATA) return askForRoom(ports->count, list->count, list->entries);
    return result == kInvalidPort ? RM_STATUS_ERROR : kQueryFailures(result);
  }
  list->count = ports->count;
  std::ranges::transform(std::span(ports->entries, ports->count), list->entries, [](const HLK_VPORT_ENTRY& port) {
    return RM_VPORT_ENTRY{port.wwpn, port.wwnn, port.portId};
  });
  return RM_STATUS_OK;
}

RM_STATUS VPListTargets(HBA_NAME wwpn, HBA_NAME virtualPort, HBA_FCPTARGETMAPPING* targets) {
  uint32_t board = RM_NO_BOARD;
  if (const RM_STATUS status = admitList(wwpn, targets, board); status != RM_STATUS_OK) return status;
  ListBuffer<HLK_NODE_INFO_LIST, HLK_NODE_INFO_ENTRY> nodes(targets->NumberOfEntries);
  if (!nodes) return RM_STATUS_ERROR_MALLOC;

  nodes->count = targets->NumberOfEntries;
  const uint32_t result = HLK_GetAllNodeInfoByWWN(board, &virtualPort, nodes.get());
  if (result == HLK_MORE_DATA) return askForRoom(nodes->count, targets->NumberOfEntries, targets->entry);
  if (result != HLK_OK) return kQueryFailures(result);

  const auto room = entriesOf(*targets);
  uint32_t kept = 0;
  for (const HLK_NODE_INFO_ENTRY& node : std::span(nodes->entries, nodes->count)) {
    if ((node.flags & HLK_NODE_UNMAPPED) != 0 || isFabricServer(node.fcpId.FcId)) continue;
    copyIds(node.scsiId, node.fcpId, room[kept].ScsiId, room[kept].FcpId);
    ++kept;
  }
  targets->NumberOfEntries = kept;
  return RM_STATUS_OK;
}

RM_STATUS VPGetAttributes(HBA_NAME wwpn, HBA_NAME virtualPort, RM_VPORT_ATTRIBUTES* attributes) {
  if (attributes == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  uint32_t board = RM_NO_BOARD;
  if (const RM_STATUS status = findNpivBoard(wwpn, "VPGetAttributes", board); status != RM_STATUS_OK) return status;
  if (attributes->version < 1 || attributes->version > RM_VPORT_ATTRIBUTES_VERSION) {
    trace(LogBit::Errors, "VPGetAttributes, Bad struct version");
    return RM_STATUS_ERROR_VPORT_BAD_VERSION;
  }

  HLK_VPORT_ATTRIB record{.version = RM_VPORT_ATTRIBUTES_VERSION};
  if (const uint32_t result = HLK_VPGetAttrib(board, &virtualPort, &record); result != HLK_OK) {
    trace(LogBit::Errors, "VPGetAttributes, HLK_VPGetAttrib failed, status: %d board: %d VP: %s", result, board,
          wwnText(virtualPort).c_str());
    return kQueryFailures(result);
  }
  deliver(record, *attributes);
  return RM_STATUS_OK;
}

RM_STATUS VPReadyStatus(HBA_NAME wwpn, uint32_t* readiness, uint32_t* status) {
  constexpr uint32_t kFabricSupportsNpiv = 0x4;
  if (readiness == nullptr || status == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;

  if (HLK_NPIVReadyTest(*board, readiness) != HLK_OK) *readiness = 0;
  trace(LogBit::Errors, "VPReadyStatus, board %d, readychecklist %08X", *board, *readiness);
  *status = (*readiness & kFabricSupportsNpiv) != 0 ? RM_VPORT_READY : 0;
  return RM_STATUS_OK;
}

RM_STATUS VPCreate(HBA_NAME wwpn, const void* /*attributes*/, void* /*result*/) {
  return IsTargetModeUsingWWN(wwpn) ? RM_STATUS_ERROR_TARGET_MODE : RM_STATUS_ERROR_VPORTS_NOT_SUPPORTED;
}

RM_STATUS VPAutoGenCreate(HBA_NAME wwpn, const void* attributes, void* result) {
  return VPCreate(wwpn, attributes, result);
}

RM_STATUS VPDelete(HBA_NAME wwpn, HBA_NAME virtualPort) {
  constexpr uint32_t kRequestVersion = 2;
  constexpr uint32_t kLinkDown = 7;
  constexpr uint32_t kWrongAccessKey = 10;
  constexpr uint32_t kNotOurs = 15;
  constexpr StatusMap kRefusals{{HLK_ILLEGAL_WWN, RM_STATUS_ERROR_INVALID_VPORT},
                                {HLK_ILLEGAL_INDEX, RM_STATUS_ERROR_INVALID_VPORT},
                                {kLinkDown, RM_STATUS_ERROR_VPORT_LINK_DOWN},
                                {kWrongAccessKey, RM_STATUS_ERROR_INVALID_ACCESS_KEY},
                                {kNotOurs, RM_STATUS_ERROR_VPORT_THIRD_PARTY}};
  if (IsTargetModeUsingWWN(wwpn)) return RM_STATUS_ERROR_TARGET_MODE;
  uint32_t board = RM_NO_BOARD;
  if (const RM_STATUS status = findNpivBoard(wwpn, "VPDelete", board); status != RM_STATUS_OK) return status;

  const HLK_VPORT_ID id{virtualPort, HLK_VPORT_BY_WWPN};
  const uint32_t result = HLK_VPDeleteV2(board, &id, kRequestVersion, 0);
  if (result == HLK_OK) return RM_STATUS_OK;
  trace(LogBit::Errors, "VPDelete, HLK_VPDelete failed, status: %d board: %d VP: %s", result, board,
        wwnText(virtualPort).c_str());
  return kRefusals(result) != result ? kRefusals(result) : kQueryFailures(result);
}

}  // namespace hbarm

#include "api/port/trunking.h"

#include <hbarm/attribute_tags.h>
#include <hlk/status.h>

#include <vector>

#include "adapter/mailbox/commands.h"
#include "adapter/sli/commands.h"
#include "adapter/sli/link_commands.h"
#include "api/attributes/builders.h"
#include "base/status_map.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

namespace hbarm {
namespace {

// In the read-topology reply.
constexpr size_t kLinksAt = 48;
constexpr size_t kWidthAt = 49;
constexpr size_t kConfiguredModeAt = 51;

// The members of a trunk.
constexpr uint8_t kAllLinks = HLK_TRUNK_MEMBERS;
constexpr uint8_t kLowerPair = 0x30;
constexpr uint8_t kUpperPair = 0xC0;

uint8_t membersOf(const HLK_TRUNK_INFO& trunk) { return trunk.links & HLK_TRUNK_MEMBERS; }

struct TrunkPort {
  uint32_t board;
  HLK_TRUNK_INFO trunk;
};

RM_STATUS checkSupport(HBA_NAME wwpn) {
  const auto lacks = [&](Feature feature) { return featureAnswer(wwpn, feature).value_or(0) == kFeatureAbsent; };
  if (lacks(Feature::Fennix)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  return lacks(Feature::Trunking) ? RM_STATUS_ERROR_UNSUPPORTED_BY_FIRMWARE : RM_STATUS_OK;
}

RM_STATUS readSerialNumber(HBA_NAME wwpn, std::string& serial) {
  const ScratchList adapter(buildHbaAttributes, wwpn);
  if (adapter.status() != RM_STATUS_OK) return adapter.status();
  serial = adapter.text(RM_ATTR_SERIAL_NUMBER);
  return adapter.find(RM_ATTR_SERIAL_NUMBER) ? RM_STATUS_OK : RM_STATUS_ERROR_ARG;
}

RM_STATUS findPorts(std::string_view adapterSerial, std::vector<TrunkPort>& ports) {
  std::vector<uint32_t> boards;
  if (const RM_STATUS status = listBoards(boards)) return status;
  for (const uint32_t board : boards) {
    if (ports.size() == std::extent_v<decltype(RM_TRUNK_INFO::linkNumbers)>) break;
    HBA_NAME wwpn{};
    std::string serial;
    if (const RM_STATUS status = CvnGetWwpn(board, &wwpn)) return status;
    if (const RM_STATUS status = readSerialNumber(wwpn, serial)) return status;
    if (serial != adapterSerial) continue;
    ports.push_back({board, {}});
    if (HLK_GetTrunkInfo(board, &ports.back().trunk) != HLK_OK) return RM_STATUS_ERROR;
  }
  return RM_STATUS_OK;
}

struct Arrangement {
  uint32_t state;
  uint32_t trunks;
};

/// None when the ports' links make up no mode.
std::optional<Arrangement> arrangementOf(std::span<const TrunkPort> ports, uint32_t width) {
  const auto members = [ports](size_t index) { return index < ports.size() ? membersOf(ports[index].trunk) : 0; };
  if (members(0) == 0) return Arrangement{RM_TRUNK_NONE, 0};
  if (width == 4 && members(0) == kAllLinks) return Arrangement{RM_TRUNK_FOUR_LINKS, 1};
  if (width == 4 && members(0) == kLowerPair && members(1) == kUpperPair) return Arrangement{RM_TRUNK_TWO_LINKS, 2};
  if (width == 2 && members(0) == kLowerPair && ports.size() == 1) return Arrangement{RM_TRUNK_TWO_LINKS, 1};
  return std::nullopt;
}

/// The numbers on the adapter's bracket, where they can be had.
void numberLinks(const TrunkPort& port, std::span<uint8_t, RM_TRUNK_MAX_LINKS> numbers) {
  const uint8_t members = membersOf(port.trunk);
  std::array<uint8_t, RM_TRUNK_MAX_LINKS> names{};
  const bool named = SLI_CFG_GetPortName(port.board, names, /*ofTrunkLinks=*/true) == RM_STATUS_OK;
  if (!named || (members != kAllLinks && members != kLowerPair && members != kUpperPair)) {
    std::ranges::copy(std::array<uint8_t, RM_TRUNK_MAX_LINKS>{0, 1, 2, 3}, numbers.begin());
    return;
  }
  const auto own = members == kAllLinks ? Bytes(names) : Bytes(names).subspan(members == kUpperPair ? 2 : 0, 2);
  std::ranges::transform(own, numbers.begin(), [](uint8_t name) { return static_cast<uint8_t>(name - '0'); });
}

RM_STATUS describeTrunks(std::span<const TrunkPort> ports, RM_TRUNK_INFO& info) {
  const auto arrangement = arrangementOf(ports, info.trunkWidth);
  if (!arrangement) return RM_STATUS_ERROR;
  info.trunkState = arrangement->state;
  info.groupCount = arrangement->trunks;
  for (uint32_t group = 0; group < info.groupCount; ++group) {
    const HLK_TRUNK_INFO& trunk = ports[group].trunk;
    info.groups[group].links = static_cast<uint8_t>(trunk.links << 4 | trunk.links >> 4);
    info.groups[group].trunkValue = trunk.trunkValue;
  }
  if (info.version == RM_TRUNK_VERSION_LINK_NUMBERS) {
    std::ranges::fill(mutableBytesOf(info.linkNumbers), RM_TRUNK_NO_LINK);
    for (size_t index = 0; index < ports.size() && info.trunkState != RM_TRUNK_NONE; ++index) {
      numberLinks(ports[index], info.linkNumbers[index]);
    }
  }
  info.consistent = info.trunkState == info.configuredMode;
  return RM_STATUS_OK;
}

}  // namespace

uint32_t firstTrunkLink(uint32_t board) {
  HLK_TRUNK_INFO trunk{};
  return HLK_GetTrunkInfo(board, &trunk) == HLK_OK && membersOf(trunk) == kUpperPair ? 2 : 0;
}

uint32_t mapTrunkSpeed(uint32_t code) {
  constexpr StatusMap kGigabits{
      {{4, 1}, {8, 2}, {16, 4}, {32, 8}, {64, 10}, {128, 16}, {144, 32}, {160, 64}, {176, 128}, {192, 256}},
      /*otherwise=*/0};
  return kGigabits(code & 0xFF);
}

RM_STATUS MOCK_HLK_GetTrunkInfo(uint32_t board, HLK_TRUNK_INFO* info) {
  TopologyReply topology{};
  const RM_STATUS status = ReadTopology(board, topology);
  if (status == RM_STATUS_OK) info->links = topology[kLinksAt];
  return status;
}

}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_SetTrunkMode(HBA_NAME wwpn, uint32_t mode) {
  if (const RM_STATUS status = checkSupport(wwpn)) return status;
  const auto board = boardOf(wwpn);
  return board ? SC_Perform_FCSetTrunkMode(*board, static_cast<uint8_t>(mode)) : RM_STATUS_ERROR_NOT_VORKAD_PORT;
}

RM_STATUS CRM_IsTrunkingActive(HBA_NAME wwpn, uint32_t* active) {
  if (const RM_STATUS status = checkSupport(wwpn)) return status;
  HLK_TRUNK_INFO trunk{};
  if (HLK_GetTrunkInfo(CvnGetBoardNumber(wwpn), &trunk) != HLK_OK) return RM_STATUS_ERROR;
  *active = membersOf(trunk) != 0;
  return RM_STATUS_OK;
}

RM_STATUS CRM_GetTrunkInfo(HBA_NAME wwpn, RM_TRUNK_INFO* info) try {
  if (const RM_STATUS status = checkSupport(wwpn)) return status;
  std::string serial;
  if (const RM_STATUS status = readSerialNumber(wwpn, serial)) return status;
  TopologyReply topology{};
  if (ReadTopology(CvnGetBoardNumber(wwpn), topology) != RM_STATUS_OK) return RM_STATUS_ERROR;
  info->configuredMode = topology[kConfiguredModeAt];

  std::vector<TrunkPort> ports;
  if (const RM_STATUS status = findPorts(serial, ports)) return status;
  info->portCount = static_cast<uint32_t>(ports.size());
  info->trunkWidth = topology[kWidthAt] & 0x0F;
  return describeTrunks(ports, *info);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

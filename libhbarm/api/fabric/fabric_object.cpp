// Get Fabric Object: the priority levels that the switch offers.
#include <optional>

#include "api/fabric/ct_exchange.h"
#include "api/fabric/fabric_queries.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

constexpr uint16_t kGetFabricObject = 0x0103;
constexpr uint32_t kResponseSize = 2048;

enum EntryTag : uint16_t { kFabricName = 1, kLevelsState = 2, kLevel = 3 };

constexpr uint8_t kLevelsOff = 0;
constexpr uint8_t kLevelsOn = 1;

/// With its own tag and length; none for an unknown tag.
std::optional<uint16_t> sizeOf(uint16_t tag) {
  switch (tag) {
    case kFabricName: return sizeof(uint32_t) + sizeof(HBA_NAME);
    case kLevelsState:
    case kLevel: return 2 * sizeof(uint32_t);
    default: return std::nullopt;
  }
}

bool isWellFormed(uint16_t tag, uint16_t size) {
  if (size % sizeof(uint32_t) != 0) {
    traceLine(LogBit::Errors, "[GetFabricObject]: ERROR: Invalid TLV entry size detected size:%d", size);
    return false;
  }
  traceLine(LogBit::Errors, "[GetFabricObject]: Entry tag:%d", tag);
  const auto expected = sizeOf(tag);
  if (!expected) {
    traceLine(LogBit::Errors, "[GetFabricObject]: ERROR: Invalid tag found tag:%d", tag);
  } else if (size != *expected) {
    traceLine(LogBit::Errors,
              "[GetFabricObject]: ERROR - bad entry size detected: Entry size expected:%d, entry size found:%d",
              *expected, size);
  }
  return expected == size;
}

RM_STATUS readLevels(ByteReader in, RM_PRIORITY_LEVEL_LIST& list) {
  list.levelCount = 0;
  std::optional<uint8_t> state;
  for (uint32_t left = in.be32(); left > 0 && list.levelCount < std::size(list.levels); --left) {
    const uint16_t tag = in.be16();
    const uint16_t size = in.be16();
    if (!isWellFormed(tag, size)) return RM_STATUS_ERROR;
    ByteReader value(in.take(size - sizeof tag - sizeof size));
    if (!in.ok()) return RM_STATUS_ERROR;

    if (tag == kLevelsState) state = value.u8();
    if (tag == kLevel && state == kLevelsOn) list.levels[list.levelCount++] = value.be16();
    if (state == kLevelsOff) {
      list.levelCount = 0;
      break;
    }
  }
  return RM_STATUS_OK;
}

}  // namespace

RM_STATUS GetFabricObject(HBA_NAME wwpn, RM_PRIORITY_LEVEL_LIST* list) {
  traceLine(LogBit::Entry, "GetFabricObject:");
  CtExchange exchange(CtKind::FabricObject, kGetFabricObject, sizeof(CtPreamble), kResponseSize);
  if (exchange.status() != RM_STATUS_OK) return exchange.status();
  if (const RM_STATUS status = exchange.sendFrom(wwpn)) return status;

  const CtPreamble answer = exchange.answer();
  if (answer.code == kCtAccept) return readLevels(ByteReader(exchange.response(), sizeof answer), *list);
  if (answer.code != kCtReject) return RM_STATUS_ERROR;
  traceLine(LogBit::Errors, "[GetFabricObject]: ERROR - GFO Command rejected: Reason Code:%d", answer.reason);
  list->levelCount = 0;
  return answer.reason == kCtCommandNotSupported ? RM_STATUS_ERROR_SWITCH_NO_PRIORITY_LEVELS : RM_STATUS_ERROR;
}

}  // namespace hbarm

#include <hlk/fcoe.h>

#include <utility>

#include "driver_info.h"
#include "firmware/region23.h"
#include "transport/driver_call.h"

namespace hlk {
namespace {

constexpr uint8_t kParamsVersion = 1;
constexpr size_t kVlanIdAt = 4;
constexpr uint32_t kVlanIdBits = 0x0FFF;

struct ConnectSlot {
  uint16_t flags;
  uint16_t vlanId;
  HBA_WWN fabricName;
  HBA_WWN switchName;
};
static_assert(sizeof(ConnectSlot) * HLK_MAX_FCF_CONNECT_ENTRIES == size_t{kConnectListWords} * 4);

uint32_t readConnectList(const Region23Record& record, HLK_FCF_CONNECT_LIST& list) {
  list.maxEntries = HLK_MAX_FCF_CONNECT_ENTRIES;
  if (record.words != kConnectListWords) return HLK_MORE_DATA;

  const std::span entries(list.entries, list.count);
  uint8_t count = 0;
  for (ByteReader in(record.data); in.remaining() != 0;) {
    const auto slot = in.read<ConnectSlot>();
    if ((slot.flags & HLK_FCF_CONNECT_IN_USE) == 0) continue;
    if (count < entries.size()) {
      entries[count] = {static_cast<uint8_t>(slot.flags), slot.vlanId, slot.fabricName, slot.switchName};
    }
    ++count;
  }
  list.count = count;
  return count > entries.size() ? HLK_MORE_DATA : HLK_OK;
}

uint32_t writeConnectList(const Region23Record& record, HLK_FCF_CONNECT_LIST& list) {
  list.maxEntries = HLK_MAX_FCF_CONNECT_ENTRIES;
  if (list.count > HLK_MAX_FCF_CONNECT_ENTRIES || record.words != kConnectListWords) return HLK_MORE_DATA;

  ByteWriter out(record.data);
  for (const HLK_FCF_CONNECT_ENTRY& entry : std::span(list.entries, list.count)) {
    const auto flags = static_cast<uint16_t>((entry.flags & HLK_FCF_CONNECT_CALLER_FLAGS) | HLK_FCF_CONNECT_IN_USE);
    out.write(ConnectSlot{flags, entry.vlanId, entry.fabricName, entry.switchName});
  }
  out.fill(out.remaining());
  return HLK_OK;
}

struct DriverFcf {
  uint32_t unused0;
  uint32_t keepAlivePeriod;
  uint32_t priority;
  uint8_t mac[6];
  uint8_t state;
  uint8_t unused1;
  HBA_WWN fabricName;
  uint8_t fcMap[3];
  uint8_t usable;
  uint32_t unused2;
  uint8_t vlanMap[512];
  HBA_WWN switchName;
};
static_assert(sizeof(DriverFcf) == 556 && offsetof(DriverFcf, usable) == 31);

HLK_FCF_ENTRY entryFrom(const DriverFcf& fcf) {
  HLK_FCF_ENTRY entry{.fabricName = fcf.fabricName,
                      .switchName = fcf.switchName,
                      .state = fcf.state == 1,
                      .keepAlivePeriod = fcf.keepAlivePeriod,
                      .priority = fcf.priority};
  copyBytes(entry.mac, fcf.mac);
  copyBytes(entry.vlanMap, fcf.vlanMap);
  copyBytes(entry.fcMap, fcf.fcMap);
  return entry;
}

/// The switch of the first of the record's two entries that is in use.
uint8_t* linkEnabledIn(const Region23Record& record) {
  constexpr size_t kEntrySize = 4;
  constexpr size_t kEnabledAt = 2;
  for (const size_t entry : {size_t{0}, kEntrySize}) {
    if (record.data[entry] == kLinkEntryInUse) return &record.data[entry + kEnabledAt];
  }
  return nullptr;
}

uint32_t requirePersistentLinkState(uint32_t board, uint32_t& sliLevel) {
  uint8_t supported = 0;
  if (support_persist_link_disable(board, &supported) != HLK_OK) return HLK_ERROR;
  if (supported == 0) return HLK_NOT_SUPPORTED;
  return get_sli_mode(board, &sliLevel) == HLK_OK ? HLK_OK : HLK_ERROR;
}

}  // namespace
}  // namespace hlk

using namespace hlk;

uint32_t HLK_FCoEGetParams(uint32_t board, HLK_FCOE_PARAMS* params) {
  if (const uint32_t status = requireSli4(board); status != HLK_OK) return status;
  return readSetting(board, HLK_SLI_4, RecordType::FcoeParameters, [params](const Region23Record& record) {
    if (record.words != kParametersWords) return HLK_MORE_DATA;
    params->version = kParamsVersion;
    copyBytes(params->fcMap, record.data);
    params->vlanValid = record.tag[1] & kVlanValid;
    params->vlanId = ByteReader(record.data, kVlanIdAt).le32() & kVlanIdBits;
    return HLK_OK;
  });
}

uint32_t HLK_FCoESetParams(uint32_t board, const HLK_FCOE_PARAMS* params) {
  if (const uint32_t status = requireSli4(board); status != HLK_OK) return status;
  return changeSetting(board, HLK_SLI_4, RecordType::FcoeParameters, [params](const Region23Record& record) {
    if (record.words != kParametersWords) return HLK_MORE_DATA;
    const bool hasVlan = params->vlanValid == 1;
    ByteWriter(record.tag).u8(kParametersVersion).u8(hasVlan ? kVlanValid : 0);
    ByteWriter(record.data).put(params->fcMap).at(kVlanIdAt).le32(hasVlan ? params->vlanId & kVlanIdBits : 0);
    return HLK_OK;
  });
}

uint32_t HLK_FCoEGetFCFConnectList(uint32_t board, HLK_FCF_CONNECT_LIST* list) {
  if (const uint32_t status = requireSli4(board); status != HLK_OK) return status;
  return readSetting(board, HLK_SLI_4, RecordType::ConnectList,
                     [list](const Region23Record& record) { return readConnectList(record, *list); });
}

uint32_t HLK_FCoESetFCFConnectList(uint32_t board, HLK_FCF_CONNECT_LIST* list) {
  if (const uint32_t status = requireSli4(board); status != HLK_OK) return status;
  return changeSetting(board, HLK_SLI_4, RecordType::ConnectList,
                       [list](const Region23Record& record) { return writeConnectList(record, *list); });
}

uint32_t HLK_FCoEGetFCFList(uint32_t board, HLK_FCF_LIST* list) {
  constexpr uint16_t kNoIndex = 0xFFFF;  // Asks for the first, and follows the last.
  constexpr uint32_t kMostSteps = 65535;

  const auto level = sliLevelOf(board);
  if (!level) return HLK_ERROR;
  if (*level < HLK_SLI_4) {
    trace(LogBit::Errors, "ERROR: sliMode %d not supported\n", *level);
    return HLK_NOT_SUPPORTED;
  }

  const uint16_t capacity = std::exchange(list->count, 0);
  uint32_t index = kNoIndex;
  for (uint32_t step = 0; step < kMostSteps; ++step) {
    DriverFcf fcf{};
    DriverCall call(board, TMFC_MGMT_HBA_GET_FCF_LIST);
    call.header.offset = index;
    const bool answered = call.invoke(fcf);
    list->activeCount = static_cast<uint16_t>(call.header.extra);
    if (!answered || allZero(bytesOf(fcf))) break;

    if (fcf.usable != 0) {
      if (list->count < capacity) list->entries[list->count] = entryFrom(fcf);
      ++list->count;
    }
    index = call.header.value;
    if (index == kNoIndex) break;
  }
  return list->count > capacity ? HLK_MORE_DATA : HLK_OK;
}

uint32_t HLK_GetPersistLinkDown(uint32_t board, uint16_t* down) {
  uint32_t level = 0;
  if (const uint32_t status = requirePersistentLinkState(board, level); status != HLK_OK) return status;
  return readSetting(board, level, RecordType::LinkState, [down](const Region23Record& record) {
    const uint8_t* const enabled = linkEnabledIn(record);
    if (enabled == nullptr) return HLK_NOT_SUPPORTED;
    *down = *enabled == 0 ? 1 : 0;
    return HLK_OK;
  });
}

uint32_t HLK_SetPersistLinkDown(uint32_t board, uint32_t down) {
  uint32_t level = 0;
  if (const uint32_t status = requirePersistentLinkState(board, level); status != HLK_OK) return status;
  return changeSetting(board, level, RecordType::LinkState, [down](const Region23Record& record) {
    uint8_t* const enabled = linkEnabledIn(record);
    if (enabled == nullptr) return HLK_NOT_SUPPORTED;
    ByteWriter(record.tag).le16(kLinkStateMark);
    *enabled = down == 0 ? 1 : 0;
    return HLK_OK;
  });
}

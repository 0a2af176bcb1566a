/*
 * Answers questions about a board's adapter, ports, counters and events by sending management
 * calls to the driver and turning the replies into the caller's structures. Port queries read a
 * packed record, which deliver copies out field by field. Two tables with an entry per board link
 * one call to later ones: RefreshInformation stores a value that the indexed port lookups send
 * back, and ResetStatistics stores the counters that GetPortStatistics subtracts.
 */
#include <hlk/attributes.h>

#include <array>
#include <atomic>
#include <bit>
#include <functional>
#include <utility>

#include "base/status_map.h"
#include "boards.h"
#include "transport/driver_call.h"
#include "wwn_block.h"

uint32_t EventMissedCount;

namespace hlk {
namespace {

constexpr uint32_t kStalePortId = 0xFFFFFFFF;
// Raw statistics show such a counter as 0. The baseline is read raw too, so in a difference the
// mark survives: -1 minus 0 is still -1.
constexpr HBA_INT64 kCounterNotKept = -1;
constexpr size_t kRnidReplySize = 64;
constexpr uint32_t kEventsPerCall = 32;

/// The standard's record, but packed and with a shorter device name.
struct HLK_PACKED DriverPortAttributes {
  HBA_WWN nodeWwn;
  HBA_WWN portWwn;
  uint32_t portId;
  uint32_t portType;
  uint32_t portState;
  uint32_t classesOfService;
  HBA_FC4TYPES supportedFc4Types;
  HBA_FC4TYPES activeFc4Types;
  char symbolicName[256];
  char osDeviceName[114];
  uint32_t supportedSpeeds;
  uint32_t speed;
  uint32_t maxFrameSize;
  HBA_WWN fabricName;
  uint32_t discoveredPorts;
};
// The fields before osDeviceName take 352 bytes and its 114 end at 466, which is no multiple of 4.
// Without packing, two bytes of padding would go in there and every later field would be read from
// the wrong place.
static_assert(sizeof(DriverPortAttributes) == 490 && offsetof(DriverPortAttributes, supportedSpeeds) == 466);

// Always gives HLK_OK, so that a reader can end with it on its successful branch.
uint32_t deliver(const DriverPortAttributes& from, HBA_PORTATTRIBUTES* to) {
  to->NodeWWN = from.nodeWwn;
  to->PortWWN = from.portWwn;
  to->PortFcId = from.portId;
  to->PortType = from.portType;
  to->PortState = from.portState;
  to->PortSupportedClassofService = from.classesOfService;
  to->PortSupportedFc4Types = from.supportedFc4Types;
  to->PortActiveFc4Types = from.activeFc4Types;
  copyBytes(mutableBytesOf(to->PortSymbolicName), bytesOf(from.symbolicName));
  copyBytes(mutableBytesOf(to->OSDeviceName), bytesOf(from.osDeviceName));
  to->PortSupportedSpeed = from.supportedSpeeds;
  to->PortSpeed = from.speed;
  to->PortMaxFrameSize = from.maxFrameSize;
  to->FabricName = from.fabricName;
  to->NumberofDiscoveredPorts = from.discoveredPorts;
  return HLK_OK;
}

// Each callback has its own driver status for an index past the last port, so the caller passes it
// as `pastTheEnd`; any other failure is HLK_ERROR. The caller's structure is written only when the
// call succeeds and the port is not stale.
uint32_t readPortAt(uint32_t board, Callback callback, uint32_t index, uint32_t pastTheEnd,
                    HBA_PORTATTRIBUTES* attributes, Site site = Site()) {
  DriverPortAttributes reply{};
  DriverCall call(board, callback, site);
  call.header.offset = index;
  call.header.value = entryOf(hlk_refresh_timer, board);
  if (!call.invoke(reply)) return call.driverStatus() == pastTheEnd ? HLK_ILLEGAL_INDEX : HLK_ERROR;
  return reply.portId == kStalePortId ? HLK_STALE_DATA : deliver(reply, attributes);
}

HBA_PORTSTATISTICS countedSince(const HBA_PORTSTATISTICS& baseline, const HBA_PORTSTATISTICS& now) {
  // Unsigned, so that a counter that has wrapped still gives its difference.
  using Counters = std::array<uint64_t, sizeof now / sizeof(uint64_t)>;
  // The cast compiles only while the record is a whole number of 64-bit words, so a field of
  // another size that breaks this is caught at build time.
  auto counters = std::bit_cast<Counters>(now);
  // A baseline of 0xFFFFFFFFFFFFFFFE and a present count of 3 give 5.
  std::ranges::transform(counters, std::bit_cast<Counters>(baseline), counters.begin(), std::minus());
  return std::bit_cast<HBA_PORTSTATISTICS>(counters);
}

}  // namespace
}  // namespace hlk

using namespace hlk;

uint32_t GetAdapterAttributes(uint32_t board, HBA_ADAPTERATTRIBUTES* attributes) {
  return readRecord(board, TMFC_MGMT_HBA_ADAPTERATTRIBUTES, attributes);
}

uint32_t GetAdapterPortAttributes(uint32_t board, uint32_t /*port*/, HBA_PORTATTRIBUTES* attributes) {
  DriverPortAttributes reply{};
  return DriverCall(board, TMFC_MGMT_HBA_PORTATTRIBUTES).invoke(reply) ? deliver(reply, attributes) : HLK_ERROR;
}

// A refresh that fails leaves the earlier value in place, and readPortAt goes on sending that one.
uint32_t RefreshInformation(uint32_t board) {
  DriverCall call(board, TMFC_MGMT_HBA_REFRESHINFO);
  if (!call.invoke()) return HLK_ERROR;
  setEntry(hlk_refresh_timer, board, call.header.value);
  return HLK_OK;
}

uint32_t GetDiscoveredPortAttributes(uint32_t board, uint32_t /*port*/, uint32_t index,
                                     HBA_PORTATTRIBUTES* attributes) {
  return readPortAt(board, TMFC_MGMT_HBA_DISCPORTATTRIBUTES, index, kDriverNoSuchPort, attributes);
}

uint32_t GetPortAttributesByIndex(uint32_t board, uint32_t /*port*/, uint32_t index, HBA_PORTATTRIBUTES* attributes) {
  return readPortAt(board, TMFC_MGMT_HBA_INDEXPORTATTRIBUTES, index, kDriverOutOfRange, attributes);
}

// Only a name that the driver does not know gives HLK_ILLEGAL_WWN; other failures give HLK_ERROR.
uint32_t GetPortAttributesByWWN(uint32_t board, const HBA_WWN* wwpn, HBA_PORTATTRIBUTES* attributes) {
  constexpr StatusMap kResults{{{kDriverNoSuchPort, HLK_ILLEGAL_WWN}}, /*otherwise=*/HLK_ERROR};

  DriverPortAttributes reply{};
  WwnBlock name{.wwpn = *wwpn};
  DriverCall call(board, TMFC_MGMT_HBA_WWPNPORTATTRIBUTES);
  return call.invoke(reply, name) ? deliver(reply, attributes) : kResults(call.driverStatus());
}

uint32_t GetPortStatistics(uint32_t board, int32_t mode, HBA_PORTSTATISTICS* statistics) {
  if (readRecord(board, TMFC_MGMT_HBA_PORTSTATISTICS, statistics) != HLK_OK) return HLK_ERROR;
  // Any mode but raw counts from the last reset. Before the first one the baseline is all zeros,
  // which leaves the driver's counts as they are.
  if (mode != HLK_STATISTICS_RAW) {
    *statistics = countedSince(entryOf(hlk_rststatistics, board), *statistics);
    return HLK_OK;
  }
  for (HBA_INT64* counter : {&statistics->LIPCount, &statistics->NOSCount, &statistics->DumpedFrames}) {
    if (*counter == kCounterNotKept) *counter = 0;
  }
  return HLK_OK;
}

// The driver's counters run on; only the baseline moves. It has to be read raw: with a reset at
// 100 and another at 150, a read that is not raw would store 50, and the next one would report 100
// instead of 0. A failed read keeps the old baseline.
uint32_t ResetStatistics(uint32_t board) {
  HBA_PORTSTATISTICS now{};
  const uint32_t status = GetPortStatistics(board, HLK_STATISTICS_RAW, &now);
  if (status == HLK_OK) setEntry(hlk_rststatistics, board, now);
  return status;
}

uint32_t SendRNID(uint32_t board, const HBA_WWN* wwn, uint32_t wwnType, void* data, uint32_t* length) {
  WwnBlock name{};
  // A type that is neither of the two sends both names as zeros, and the driver gets the type as
  // it was given.
  if (wwnType == NODE_WWN) name.wwnn = *wwn;
  if (wwnType == PORT_WWN) name.wwpn = *wwn;

  std::array<uint8_t, kRnidReplySize> reply{};
  DriverCall call(board, TMFC_MGMT_HBA_RNID);
  call.header.length = kRnidReplySize;
  call.header.extra = wwnType;
  if (!call.invoke(name, reply)) return HLK_ERROR;

  // `length` comes in as the caller's room and goes out as the size of the reply, at most 64. With
  // room for 16 and a reply of 40 it becomes 40, the result is HLK_MORE_DATA and `data` is not
  // written, so the caller can come back with enough room.
  const uint32_t capacity = std::exchange(*length, std::min<uint32_t>(call.header.replyLength, kRnidReplySize));
  if (capacity < *length) return HLK_MORE_DATA;
  copyBytes(mutableBytesAt(data, *length), reply);
  return HLK_OK;
}

uint32_t SetRNIDMgmtInfo(uint32_t board, const HBA_MGMTINFO* info) {
  // The caller's record is const, so the reserved field is cleared in a copy.
  HBA_MGMTINFO request = *info;
  request.reserved = 0;
  return DriverCall(board, TMFC_MGMT_HBA_SETMGMTINFO).invoke(request) ? HLK_OK : HLK_ERROR;
}

uint32_t GetRNIDMgmtInfo(uint32_t board, HBA_MGMTINFO* info) {
  // The caller's reserved field is kept across the read, and put back whether or not the read
  // succeeds.
  const HBA_UINT16 reserved = info->reserved;
  const uint32_t status = readRecord(board, TMFC_MGMT_HBA_GETMGMTINFO, info);
  info->reserved = reserved;
  return status;
}

uint32_t GetEventBuffer(uint32_t board, HBA_EVENTINFO* events, uint32_t* count) {
  std::array<HBA_EVENTINFO, kEventsPerCall> reply{};
  DriverCall call(board, TMFC_MGMT_HBA_GETEVENT);
  call.header.length = *count;
  if (!call.invoke(reply)) return HLK_ERROR;

  *count = std::min({call.header.replyLength, *count, kEventsPerCall});
  // The count is by now the smallest of what the driver reported, what the caller asked for and
  // the 32 entries of `reply`: 10 asked for and 3 reported copies 3.
  std::copy_n(reply.begin(), *count, events);
  // All boards share this word, and calls on two of them may run at once.
  std::atomic_ref(EventMissedCount).store(call.header.value, std::memory_order_relaxed);
  return HLK_OK;
}

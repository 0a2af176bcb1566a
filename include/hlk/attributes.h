/* Attributes, statistics, node identification and events in the records of the SNIA Common HBA API. Every record is the
 * caller's. A failure gives HLK_ERROR, unless a call says otherwise, and leaves the record as it was. */
#pragma once

#include <hlk/export.h>
#include <hlk/snia.h>
#include <hlk/status.h>

static_assert(sizeof(HBA_ADAPTERATTRIBUTES) == 2192 && sizeof(HBA_PORTSTATISTICS) == 120 &&
                  sizeof(HBA_MGMTINFO) == 44 && sizeof(HBA_EVENTINFO) == 20,
              "The driver speaks these layouts");

/* Null: attributes must not be null. */
HLK_API uint32_t GetAdapterAttributes(uint32_t board, HBA_ADAPTERATTRIBUTES* attributes);

/* A board has one port, so `port` is not used here or below. Only 114 bytes of OSDeviceName are written.
 * Null: attributes must not be null. */
HLK_API uint32_t GetAdapterPortAttributes(uint32_t board, uint32_t port, HBA_PORTATTRIBUTES* attributes);

/* Begins a walk over the remote ports by index. */
HLK_API uint32_t RefreshInformation(uint32_t board);

/* HLK_ILLEGAL_INDEX behind the last port; HLK_STALE_DATA when the walk must begin again.
 * Null: attributes must not be null. */
HLK_API uint32_t GetDiscoveredPortAttributes(uint32_t board, uint32_t port, uint32_t index,
                                             HBA_PORTATTRIBUTES* attributes);
HLK_API uint32_t GetPortAttributesByIndex(uint32_t board, uint32_t port, uint32_t index,
                                          HBA_PORTATTRIBUTES* attributes);

/* HLK_ILLEGAL_WWN when the board sees no such port. Null: wwpn and attributes must not be null. */
HLK_API uint32_t GetPortAttributesByWWN(uint32_t board, const HBA_WWN* wwpn, HBA_PORTATTRIBUTES* attributes);

#define HLK_STATISTICS_RAW (-1)

/* The driver's own counters with mode HLK_STATISTICS_RAW; with any other, the counts since ResetStatistics.
 * Null: statistics must not be null. */
HLK_API uint32_t GetPortStatistics(uint32_t board, int32_t mode, HBA_PORTSTATISTICS* statistics);
HLK_API uint32_t ResetStatistics(uint32_t board);

/* Asks a node (NODE_WWN) or a port (PORT_WWN) to identify itself. `length` holds the capacity of `data` and receives
 * the length of the reply; HLK_MORE_DATA when that is larger.
 * Null: wwn, data and length must not be null. Short: 7, needed length written back. */
HLK_API uint32_t SendRNID(uint32_t board, const HBA_WWN* wwn, uint32_t wwnType, void* data, uint32_t* length);

/* What the board answers when it is asked to identify itself. Null: info must not be null. */
HLK_API uint32_t SetRNIDMgmtInfo(uint32_t board, const HBA_MGMTINFO* info);
HLK_API uint32_t GetRNIDMgmtInfo(uint32_t board, HBA_MGMTINFO* info);

/* Takes up to 32 events from the driver. `count` holds the capacity of `events` and receives their number.
 * Null: events and count must not be null. */
HLK_API uint32_t GetEventBuffer(uint32_t board, HBA_EVENTINFO* events, uint32_t* count);

/* How many events the driver had dropped by the last successful GetEventBuffer. */
HLK_API uint32_t EventMissedCount;

#include <hbarm/library.h>
#include <hbarm/port_statistics.h>

#include "base/bytes.h"

using namespace hbarm;

RM_STATUS CRM_GetComstarPortStatistics(uint32_t /*board*/, RM_COMSTAR_PORT_STATS* /*statistics*/) {
  return RM_STATUS_ERROR_TARGET_MODE;
}

RM_COMSTAR_PORT_STATS* CRM_XfrHlkComstarPortStatistics(RM_COMSTAR_PORT_STATS* destination,
                                                       const RM_COMSTAR_PORT_STATS* source) {
  *destination = *source;
  return destination;
}

RM_COMSTAR_PORT_STATS* CRM_XfrRMComstarPortStatistics(RM_COMSTAR_PORT_STATS* destination,
                                                      const RM_COMSTAR_PORT_STATS* source) {
  *destination = *source;
  if (gHostEndian == 1) return destination;
  for (const auto counters : std::initializer_list<std::span<uint64_t>>{
           {&destination->firstWord, 1}, destination->counters1, destination->counters2, destination->counters3}) {
    for (uint64_t& counter : counters) counter = swap64(counter);
  }
  swapWords(mutableBytesOf(destination->words));
  return destination;
}

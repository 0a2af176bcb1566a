// What a port reads from its flash when it starts.
#include "sim/firmware/flash/flash_objects.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/hardware.h"

namespace sim {
namespace {

/// By the link record of region 23, whose first entry in use decides.
bool isSetToStayDown(Regions& regions) {
  constexpr uint32_t kRegion = 23;
  constexpr uint8_t kLinkRecord = 0xA2;
  constexpr uint8_t kEnd = 0xFF;
  if (!regions.has(kRegion)) return false;
  const Memory region(regions[kRegion]);
  for (size_t at = 8; at + 12 <= region.size() && region.u8(at) != kEnd; at += 4 + 4 * size_t{region.u8(at + 1)}) {
    if (region.u8(at) != kLinkRecord) continue;
    for (const size_t entry : {at + 4, at + 8}) {
      if (region.u8(entry) == 1) return region.u8(entry + 2) == 0;
    }
  }
  return false;
}

const RunsAtReset kLinkSetting([](Port& port, uint32_t /*mode*/) {
  port.heldDown = isSetToStayDown(port.part<Regions>());
});

/// Bytes 5 to 15 are the congestion settings; the firmware keeps other things around them.
const Seeds<FlashObjects> kConfiguration([](Port& /*port*/, FlashObjects& flash) {
  flash.objects["/cfg/port.cfg"] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0, 0,    0,    0,    4,
                                    18,   0,    0,    0,    0,    0, 0xD0, 0xD1, 0xD2, 0xD3};
});

}  // namespace
}  // namespace sim

/*
 * Hands out the driver's copies of an older adapter's memory regions and counts the dumps that
 * were asked for. The two generations part here: regions are refused on SLI-4, while an induced
 * dump is stored only there.
 */
#include "sim/services/dumps.h"

#include "sim/driver/request.h"
#include "sim/firmware/dump_sources.h"

namespace sim {
namespace {

constexpr Status kNoSuchRegion = 0x0BAD0003;
constexpr Status kNoRoom = 0x0BAD0014;

Status readRegion(Port& port, const Request& request) {
  if (port.isSli4()) return kNotServed;
  auto& regions = port.part<DriverDumps>().regions;
  if (request.word(24) >= regions.size()) return kNoSuchRegion;
  const Memory region(regions[request.word(24)]);
  // Set before the room check, so a caller refused with kNoRoom learns the size to ask for.
  request.setWord(12, static_cast<uint32_t>(region.size()));
  if (region.size() > request.word(8)) return kNoRoom;
  request.buffers[0].setBytes(0, region.bytes(0, std::min(region.size(), request.buffers[0].size())));
  return kDone;
}

Status induceDump(Port& port, const Request&) {
  const size_t number = ++port.part<DriverDumps>().induced;
  // The fill tells dumps apart: the first is 2000 bytes of 0xF1, the second of 0xF2.
  if (port.isSli4()) port.part<StoredDumps>().store(Data(2000, static_cast<uint8_t>(0xF0 + number)));
  return kDone;
}

const Serves kCallbacks{{21, induceDump}, {129, readRegion}};

}  // namespace

DriverDumps::DriverDumps() {
  for (size_t i = 0; i < regions.size(); ++i) regions[i] = Data(16, static_cast<uint8_t>(0xD0 + i));
}

}  // namespace sim

// Ordinary requests and start-up.
#include <hbarm/hbarm.h>
#include <hlk/hlk.h>

#include <array>
#include <filesystem>

#include "bench/floor.h"
#include "bench/heap.h"

namespace bench {
namespace {

using ListCall = RM_STATUS (*)(HBA_NAME, RM_ATTR_LIST*, uint32_t*);

// The size goes in as bytes, not as a number of entries.
bool readList(ListCall call, HBA_NAME wwpn) {
  std::array<RM_ATTR_LIST, 2048> list;
  uint32_t size = sizeof list;
  return call(wwpn, list.data(), &size) == RM_STATUS_OK;
}

bool readPciSpace(uint32_t board) {
  std::array<uint8_t, 256> space;
  return HLK_ReadPciCfg(board, space.data(), 0, space.size()) == HLK_OK;
}

bool readRevision(uint32_t board) {
  std::array<uint8_t, 256> mailbox{0, 0x11};
  return HLK_IssueMboxWithRetryV2(board, mailbox.data(), 64, 1, 100) == HLK_OK;
}

void pciRead(benchmark::State& state) {
  startWithPorts(2);
  compareWithFloor(state, {"HLK_ReadPciCfg", 1.10, [] { return readPciSpace(0); }});
}
BENCHMARK(pciRead)->UseManualTime();

void mailbox(benchmark::State& state) {
  startWithPorts(2);
  compareWithFloor(state, {"one mailbox", 1.10, [] { return readRevision(0); }});
}
BENCHMARK(mailbox)->UseManualTime();

void attributeList(benchmark::State& state, const char* name, ListCall call) {
  startWithPorts(2);
  // The name is looked up once, when the lambda is made, so wwpnOf is not part of the timed
  // request.
  compareWithFloor(state, {name, 1.10, [call, wwpn = wwpnOf(0)] { return readList(call, wwpn); }});
}
BENCHMARK_CAPTURE(attributeList, adapter, "LRM_GetHBAAttributes", LRM_GetHBAAttributes)->UseManualTime();
BENCHMARK_CAPTURE(attributeList, port, "LRM_GetPortAttributes", LRM_GetPortAttributes)->UseManualTime();
BENCHMARK_CAPTURE(attributeList, statistics, "LRM_GetPortStatistics", LRM_GetPortStatistics)->UseManualTime();

// Starting is only worth timing from a stopped library, so prepare stops it before each run. The
// last replay leaves it stopped, and the next startWith starts it again.
void startUp(benchmark::State& state) {
  startWithPorts(static_cast<size_t>(state.range()));
  compareWithFloor(state, {.name = text("LRM_InitLib with %ld ports", state.range()),
                           .mostRatio = 1.15,
                           .run = [] { return LRM_InitLib() == RM_STATUS_OK; },
                           .prepare = LRM_ExitLib});
}
BENCHMARK(startUp)->Arg(2)->Arg(8)->Arg(32)->UseManualTime();

// The iterator's own descriptor is counted too, which cancels out when two counts are subtracted.
std::ptrdiff_t openDescriptors() { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); }

// Board and kind of request both follow from the number. As 6 and 7 share no factor, 42 numbers in
// a row pair each board with each kind: 10 asks board 4 for its discovery attributes, and 13 reads
// the PCI space of board 1.
bool mixedRequest(uint32_t number) {
  const uint32_t board = number % 6;
  const HBA_NAME wwpn = wwpnOf(board);
  uint32_t answer = 0;
  switch (number % 7) {
    case 0: return readList(LRM_GetHBAAttributes, wwpn);
    case 1: return readList(LRM_GetPortAttributes, wwpn);
    case 2: return readList(LRM_GetPortStatistics, wwpn);
    case 3: return readList(LRM_GetDiscoveryAttributes, wwpn);
    // Feature numbers wrap at 512, so request 515 asks for feature 3.
    case 4: return LRM_GetHBAFeature(wwpn, number % 512, &answer) == RM_STATUS_OK;
    case 5: return LRM_ResetPortStatistics(wwpn) == RM_STATUS_OK;
    default: return readPciSpace(board);
  }
}

void longUse(benchmark::State& state) {
  startWith({sim::ulmar(), sim::brevikG6(), sim::fennix()});
  // Set after startWith, which would put the usual latency back.
  sim::driver().latency = 0us;
  const auto run = [](uint32_t count) {
    for (uint32_t number = 0; number < count; ++number) require(mixedRequest(number), "A mixed request");
  };
  // One full round of boards and kinds before the counting, so that what the library keeps after a
  // first request does not look like growth.
  run(6 * 7);

  for (auto _ : state) {
    const std::ptrdiff_t descriptorsBefore = openDescriptors();
    // Both figures are differences over the whole run: blocks freed again cancel out, and only
    // what is still held at the end counts. The descriptors are counted outside the watched
    // action, so the directory iterator's memory stays out of the sum.
    const HeapUse use = heapUseOf([&] { run(100'000); });
    const std::ptrdiff_t descriptors = openDescriptors() - descriptorsBefore;
    report("100,000 mixed requests", "no growth", text("%+td bytes, %+td descriptors", use.held, descriptors),
           use.held <= 0 && descriptors <= 0);
  }
}
// A single iteration, as the loop body already makes 100,000 requests.
BENCHMARK(longUse)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench

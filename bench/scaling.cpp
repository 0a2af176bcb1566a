// More ports, and more threads.
#include <hbarm/hbarm.h>

#include <array>
#include <thread>

#include "bench/bench.h"
#include "bench/heap.h"
#include "sim/hbaapi/vendor_library.h"

namespace bench {
namespace {

using Lookup = RM_STATUS (*)(HBA_NAME);

// The time is for one lookup, while the two counts are totals for a whole pass of 3200.
struct LookupCost {
  double seconds;
  size_t driverCalls;
  size_t allocations;
};

/// Of asking about every port in turn.
LookupCost costOf(Lookup lookup, uint32_t ports) {
  constexpr uint32_t kLookups = 3200;
  startWithPorts(ports);
  std::vector<HBA_NAME> names;
  for (uint32_t board = 0; board < ports; ++board) names.push_back(wwpnOf(board));
  const std::function<void()> run = [&] {
    // The mask stands in for a remainder and needs a power of two: with 32 ports lookup 33 goes to
    // port 1. A pass asks about each of 32 ports 100 times, or each of 2 ports 1600 times.
    for (uint32_t i = 0; i < kLookups; ++i) require(lookup(names[i & (ports - 1)]) == RM_STATUS_OK, "A lookup");
  };
  // An uncounted pass first, so that the counts and times below are those of repeated lookups.
  run();

  const size_t vendorCallsBefore = sim::vendorLibrary().requests;
  sim::driver().recording = true;
  const size_t allocations = heapUseOf(run).allocations;
  sim::driver().recording = false;
  // Requests of the vendor library are added because they reach the driver by another way and are
  // missing from its recorded calls.
  const size_t driverCalls = sim::driver().calls().size() + sim::vendorLibrary().requests - vendorCallsBefore;
  sim::driver().forgetCalls();

  // An odd number of passes, so the median is a time that was really measured. Recording is off by
  // now and does not slow them.
  std::vector<double> times(101);
  for (double& time : times) time = secondsOf(run) / kLookups;
  return {median(times), driverCalls, allocations};
}

void lookups(benchmark::State& state, const char* name, Lookup lookup) {
  for (auto _ : state) {
    // Each call restarts the library with its own number of ports, so neither measurement inherits
    // the other's caches.
    const LookupCost few = costOf(lookup, 2);
    const LookupCost many = costOf(lookup, 32);
    state.SetIterationTime(many.seconds);
    const double ratio = many.seconds / few.seconds;
    // The ratio compares the two sizes, but the counts shown and judged are those of the 32 ports.
    report(name, "no driver call, no allocation; 32 ports 1.50 x 2 ports",
           text("%zu calls, %zu allocations; %.2f x (%.0f ns)", many.driverCalls, many.allocations, ratio,
                many.seconds * 1e9),
           many.driverCalls == 0 && many.allocations == 0 && ratio <= 1.5);
  }
}

RM_STATUS askFeature(HBA_NAME wwpn) {
  constexpr uint32_t kDriverParameters = 6;
  uint32_t answer = 0;
  return LRM_GetHBAFeature(wwpn, kDriverParameters, &answer);
}

RM_STATUS askBoard(HBA_NAME wwpn) {
  uint32_t board = 0;
  return LRM_GetBoardNumber(wwpn, &board);
}

BENCHMARK_CAPTURE(lookups, feature, "a cached feature query", askFeature)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(lookups, board, "WWN to board number", askBoard)->Iterations(1)->UseManualTime();

/// Requests a second when each thread reads the statistics of a port of its own.
double statisticsRate(uint32_t threadCount) {
  constexpr int kRequests = 100;
  const auto work = [](HBA_NAME wwpn) {
    for (int i = 0; i < kRequests; ++i) {
      std::array<RM_ATTR_LIST, 512> list;
      uint32_t size = sizeof list;
      require(LRM_GetPortStatistics(wwpn, list.data(), &size) == RM_STATUS_OK, "LRM_GetPortStatistics");
    }
  };
  const double seconds = secondsOf([&] {
    // The threads join when the vector is destroyed at the end of the lambda, so the time runs
    // until the slowest has finished.
    std::vector<std::jthread> threads;
    for (uint32_t board = 0; board < threadCount; ++board) threads.emplace_back(work, wwpnOf(board));
  });
  // Eight threads make 800 requests; in half a second that is a rate of 1600.
  return threadCount * kRequests / seconds;
}

void parallelStatistics(benchmark::State& state) {
  startWithPorts(8);
  // Latency and sleeps both come after startWithPorts, which resets them.
  sim::driver().latency = 200us;
  sim::driver().sleeps = true;
  // Its result is dropped: it only makes the first requests to all eight ports before anything is
  // measured.
  statisticsRate(8);
  for (auto _ : state) {
    const double alone = statisticsRate(1);
    // With 1000 requests a second alone and 7600 together the gain is 7.6, which meets the target
    // of 7.
    const double gain = statisticsRate(8) / alone;
    report("port statistics, 8 threads on 8 ports", "7.0 x one thread",
           text("%.1f x (%.0f a second)", gain, gain * alone), gain >= 7);
  }
}
BENCHMARK(parallelStatistics)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench

// The out-of-band transport on loopback. Its pace is set by its pauses, so here they last their full length.
#include <hbarm/oob.h>

#include <array>
#include <thread>

#include "bench/bench.h"
#include "support/test_time.h"

namespace bench {
namespace {

constexpr size_t kConnections = 30;
constexpr size_t kRequestsEach = 10;

// Request and response wait for five passes of 10 ms, which all fit into the first 100 ms poll of the caller.
constexpr double kRoundTripBound = 0.100;

// Touched only by the server's one callback thread, until the server has stopped.
std::vector<std::jthread> responders;

/// Sending a response waits for a poll of its own, so an agent that is to keep up does it on another thread.
uint32_t echo(void* payload, uint32_t length, uint32_t tag, uint32_t connection) {
  responders.emplace_back([=, response = sim::Memory(payload, length).bytes(0, length)] {
    OOB_SendMgmtResponseCommandFunc(0, response.data(), length, tag, connection);
  });
  return OOB_OK;
}

void converse(uint32_t handle, std::span<double> roundTrips) {
  for (double& roundTrip : roundTrips) {
    std::array<uint8_t, 1024> request{};
    std::array<uint8_t, 1024> response;
    uint32_t length = response.size();
    roundTrip = secondsOf([&] {
      require(OOB_SendMgmtCommand(handle, 0, request.data(), request.size(), response.data(), &length, 10) == OOB_OK,
              "OOB_SendMgmtCommand");
    });
  }
}

void transport(benchmark::State& state) {
  test::shortenPausesBy(1);
  uint32_t started = OOB_ERROR;
  OOB_RegisterForCTEventsFunc(OOB_DEFAULT_PORT, 0, echo, 0, &started);
  require(started == OOB_OK && OOB_CvnOBTcpSockInit() == OOB_OK, "Starting the transport");
  OOB_CvnOBTcpSockOpenCacheControl(0);
  std::array<uint32_t, kConnections> handles{};
  for (uint32_t& handle : handles) {
    require(OOB_CvnOBTcpSockOpenRemoteHost(&handle, 0, 0, {{127, 0, 0, 1}, OOB_DEFAULT_PORT}) == OOB_OK, "Connecting");
    // The server's backlog is two, so each connection is used once before the next is made.
    double first = 0;
    converse(handle, {&first, 1});
  }

  for (auto _ : state) {
    std::vector<double> roundTrips(kConnections * kRequestsEach);
    const double seconds = secondsOf([&] {
      std::vector<std::jthread> clients;
      for (size_t i = 0; i < kConnections; ++i) {
        clients.emplace_back(converse, handles[i], std::span(roundTrips).subspan(i * kRequestsEach, kRequestsEach));
      }
    });
    const double roundTrip = median(roundTrips);
    const double rate = static_cast<double>(roundTrips.size()) / seconds;
    const double rateBound = kConnections / kRoundTripBound;
    report("transport, 30 connections",
           text("1.2 x the bound of %.0f ms and %.0f a second", kRoundTripBound * 1e3, rateBound),
           text("%.0f ms, %.0f a second", roundTrip * 1e3, rate),
           roundTrip <= 1.2 * kRoundTripBound && 1.2 * rate >= rateBound);
  }

  OOB_CvnOBTcpSockUninit();
  OOB_UnregisterForCTEventsFunc(0, 0);
  responders.clear();
}
BENCHMARK(transport)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench

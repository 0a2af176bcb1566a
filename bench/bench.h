// What the benchmarks share: the host, the clock and the closing table.
#pragma once

#include <benchmark/benchmark.h>
#include <hbarm/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "sim/driver/driver.h"

namespace bench {

using namespace std::chrono_literals;

inline constexpr auto kDriverLatency = 20us;

/// Starts the library anew on a host with these adapters, with a driver that takes kDriverLatency a call.
void startWith(const std::vector<sim::AdapterModel>& adapters);
/// The same with so many Brevik G6 ports.
void startWithPorts(size_t count);

HBA_NAME wwpnOf(uint32_t board);

/// Ends the program when a measured request fails: its time would mean nothing.
void require(bool succeeded, const char* what);

double secondsOf(const std::function<void()>& action);
double median(std::vector<double> values);

[[gnu::format(printf, 1, 2)]] std::string text(const char* format, ...);

/// A row of the closing table. A later row for the same measure replaces an earlier one.
void report(const std::string& measure, const std::string& target, const std::string& measured, bool met);

}  // namespace bench

/*
 * Runs the registered benchmarks and then prints their results as one table. Benchmarks set up the
 * simulated host through startWith, time their work with the helpers here and pass each verdict to
 * report, which keeps it in a shared list of rows until the end. A step that fails ends the
 * process at once, so a table appears only when all the required steps have succeeded.
 */
#include <hbarm/library.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bench/bench.h"
#include "sim/snia.h"
#include "support/test_time.h"

namespace bench {
namespace {

struct Row {
  std::string measure;
  std::string target;
  std::string measured;
  bool met;
};

std::vector<Row> rows;

void printTable() {
  std::puts("\n| Measure | Target | Measured | Met |\n|---|---|---|---|");
  for (const Row& row : rows) {
    std::printf("| %s | %s | %s | %s |\n", row.measure.c_str(), row.target.c_str(), row.measured.c_str(),
                row.met ? "yes" : "no");
  }
}

}  // namespace

// The library is stopped before its adapters go, and started only when the new ones and the
// driver's settings are in place. Latency and sleeps are set afresh each time, so a benchmark that
// wants other values must set them after this call.
void startWith(const std::vector<sim::AdapterModel>& adapters) {
  LRM_ExitLib();
  sim::host().removeAdapters();
  for (const sim::AdapterModel& model : adapters) sim::host().add(model);
  sim::driver().latency = kDriverLatency;
  sim::driver().sleeps = false;
  test::shortenPausesBy(UINT_MAX);
  require(LRM_InitLib() == RM_STATUS_OK, "LRM_InitLib");
}

// Reckons two ports to an adapter: 8 gives four adapters, and an odd count is rounded down.
void startWithPorts(size_t count) { startWith(std::vector(count / 2, sim::brevikG6())); }

HBA_NAME wwpnOf(uint32_t board) { return sim::toSnia(sim::host().portAt(board)->wwpn); }

void require(bool succeeded, const char* what) {
  if (succeeded) return;
  std::fprintf(stderr, "%s failed.\n", what);
  std::_Exit(EXIT_FAILURE);
}

double secondsOf(const std::function<void()>& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, because nth_element reorders it. The list must not be empty. An even count gives
// the upper of the two middle values: 1, 2, 3, 4 gives 3.
double median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// Text beyond 255 characters is cut off.
std::string text(const char* format, ...) {
  char line[256];
  va_list values;
  va_start(values, format);
  std::vsnprintf(line, sizeof line, format, values);
  va_end(values);
  return line;
}

void report(const std::string& measure, const std::string& target, const std::string& measured, bool met) {
  // The benchmark library may call a function several times while it settles on an iteration
  // count, so a later result replaces the row of the same name.
  const auto earlier = std::ranges::find(rows, measure, &Row::measure);
  (earlier != rows.end() ? *earlier : rows.emplace_back()) = {measure, target, measured, met};
}

}  // namespace bench

int main(int argc, char** argv) {
  bench::require(std::ifstream("/etc/simhost").is_open(), "Looking for the simulated host (use scripts/bench)");
  // Without an INI file every start-up would say so on the console.
  std::ofstream("/etc/cim/vorkad/rm.conf").flush();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  bench::printTable();
}

// The requests that move whole images: downloads and dumps.
#include <hbarm/hbarm.h>

#include <filesystem>
#include <fstream>

#include "bench/floor.h"
#include "bench/heap.h"
#include "sim/firmware/dump_sources.h"
#include "support/firmware_images.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMiB = 1 << 20;
constexpr double kMostRatio = 1.15;
constexpr uint32_t kUlmarProgram = 0x02782197;

// Replaces the contents of an existing file, so repeated calls do not make it grow.
void writeFile(const fs::path& path, const sim::Data& contents) {
  std::ofstream(path).write(reinterpret_cast<const char*>(contents.data()), std::ssize(contents));
}

// The heap is measured in a run of its own after the timing, when the caches are already filled.
// The limit is the image plus 2 MiB of working space: an 8 MiB image may peak at 10 MiB, which
// leaves no room for a second copy of it.
void measure(benchmark::State& state, const Request& request, size_t imageSize) {
  compareWithFloor(state, request);
  request.prepare();
  const auto peak = static_cast<double>(heapUseOf([&] { require(request.run(), request.name.c_str()); }).peak);
  const auto most = static_cast<double>(imageSize + 2 * kMiB);
  report("peak heap: " + request.name, text("%.0f MiB", most / kMiB), text("%.2f MiB", peak / kMiB), peak <= most);
}

// The lambdas refer to this function's parameters and locals, which works because measure is done
// with the request before it returns. The image is taken by value, as fileWork reads the file back
// into it; its size stays the same, so the order in which the arguments are evaluated does not
// matter.
void measureDownload(benchmark::State& state, const char* name, const std::string& path, sim::Data image) {
  writeFile(path, image);
  const HBA_NAME wwpn = wwpnOf(0);
  measure(state,
          {.name = name,
           .mostRatio = kMostRatio,
           .run = [&] { return LRM_DownloadFirmware(wwpn, path.c_str(), 0) == RM_STATUS_OK; },
           .fileWork = [&] { std::ifstream(path).read(reinterpret_cast<char*>(image.data()), std::ssize(image)); }},
          image.size());
}

void groupDownload(benchmark::State& state) {
  startWithPorts(2);
  measureDownload(state, "download of an 8 MiB GRP file", "/scratch/new.grp",
                  test::grpImage(0xE300, "12.8.1.0", 8 * kMiB));
}
BENCHMARK(groupDownload)->UseManualTime()->Unit(benchmark::kMillisecond);

void programDownload(benchmark::State& state) {
  startWith({sim::ulmar()});
  measureDownload(state, "download of a 1 MiB PRG file", "/scratch/new.prg", test::prgImage({kUlmarProgram, kMiB}));
}
BENCHMARK(programDownload)->UseManualTime()->Unit(benchmark::kMillisecond);

void dump(benchmark::State& state) {
  const fs::path volume = "/vmfs/volumes/dumps";
  const sim::Data image(16 * kMiB, 0xD7);
  startWithPorts(2);
  const HBA_NAME wwpn = wwpnOf(0);
  fs::create_directories(volume);
  require(LRM_SetDumpDirectory(wwpn, "dumps") == RM_STATUS_OK, "LRM_SetDumpDirectory");

  // Puts the volume and the port back to the same state before each run and each replay: earlier
  // dumps and the floor's file are gone, and one image is stored, ready to be dumped.
  const auto storeOne = [&] {
    LRM_DeleteDumpFiles(wwpn);
    fs::remove(volume / "floor");
    sim::host().portAt(0)->part<sim::StoredDumps>().store(image);
  };
  // The floor includes writing the same 16 MiB to the same volume, so the ratio shows what the
  // library adds to the driver calls and the file itself.
  measure(state,
          {.name = "dump of a 16 MiB stored image",
           .mostRatio = kMostRatio,
           .run = [&] { return LRM_GenerateDump(0, wwpn) == RM_STATUS_OK; },
           .prepare = storeOne,
           .fileWork = [&] { writeFile(volume / "floor", image); }},
          image.size());
}
BENCHMARK(dump)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench

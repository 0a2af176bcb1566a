/*
 * Puts a simulated adapter under the library, and starts and stops that library for the fuzzers.
 * plugIn compares the wanted device id with `startedWith`: on a match the hardware alone is
 * replaced, otherwise the library is stopped, gets the new hardware and starts. stopLibrary
 * empties `startedWith`, so an input that stops the library makes the next plugIn start it again.
 */
#include "harness/host.h"

#include <hbarm/library.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "runtime/options.h"
#include "runtime/registry/feature_list.h"
#include "sim/host.h"
#include "sim/kettor/asic.h"
#include "sim/snia.h"
#include "support/test_time.h"

namespace fuzz {
namespace {

/// The device id of the adapter that the library has started with, if it was fresh from the factory.
std::optional<uint16_t> startedWith;

sim::Port& replaceHardware(const sim::AdapterModel& model) {
  const auto lock = sim::host().lock();
  sim::host().removeAdapters();
  return sim::host().add(model).ports.front();
}

}  // namespace

void prepareHost() {
  test::shortenPausesBy(UINT32_MAX);
  for (const char* log : {"/tmp/rm.log", "/etc/cim/vorkad/cnaboardmgmt.log", "/scratch/log/libhlk.log"}) {
    // create_symlink fails on a path that exists, so an old log or link goes first.
    std::filesystem::remove(log);
    std::filesystem::create_symlink("/dev/null", log);
  }
}

const std::vector<sim::AdapterModel>& adapterModels() {
  static const std::vector models{sim::ulmar(),  sim::brevikG6(),   sim::fennix(),   sim::dravonFcoe(),
                                  sim::sabrel(), sim::brevikFcoe(), sim::brevikG5(), sim::olderAdapter(0xF800)};
  return models;
}

sim::Port& plugIn(const sim::AdapterModel& model) {
  if (startedWith == model.deviceId) return replaceHardware(model);
  sim::Port& port = plugInStopped(model);
  startLibrary();
  startedWith = model.deviceId;
  return port;
}

sim::Port& plugInStopped(const sim::AdapterModel& model) {
  stopLibrary();
  return replaceHardware(model);
}

void stopLibrary() {
  LRM_ExitLib();
  // The port model would outlast LRM_ExitLib.
  hbarm::gMainFeatureList.ClearFeatureList();
  startedWith.reset();
}

void startLibrary() {
  // Starting may set the log mode anew, while the fuzzers choose it before they plug in.
  const uint32_t chosen = hbarm::Options.LOG_MODE;
  LRM_InitLib();
  hbarm::Options.LOG_MODE = chosen;
}

// Sixteen of the 256 values, 0xF0 to 0xFF, switch logging on.
void chooseLogging(Input& input) { hbarm::Options.LOG_MODE = input.u8() >= 0xF0 ? UINT32_MAX : 0; }

HBA_NAME portName() { return sim::toSnia(sim::host().portAt(kBoard)->wwpn); }

HBA_NAME targetName() { return sim::toSnia(sim::host().fabric.remotePorts.front().wwpn); }

void writeFile(const std::string& path, const Data& contents) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
  // Flushed before the check, since a failed write may show only when the buffer is emptied.
  require(file.flush().good(), "the host's files can be written");
}

}  // namespace fuzz

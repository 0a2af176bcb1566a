// The simulated host as a fuzzer uses it: one adapter, whose first port is board 0.
#pragma once

#include <hbarm/types.h>

#include <string>

#include "harness/fuzzer.h"
#include "sim/adapter.h"

namespace fuzz {

inline constexpr uint32_t kBoard = 0;

/// A text for the file of download keys.
inline constexpr char kDownloadKeys[] =
    "Kek1Id:0101010101010101\nKek2Id:0202020202020202\n"
    "Kek1Key:1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a\n"
    "Kek2Key:2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B\n";

/// Cuts the pauses out, and sends the logs nowhere.
void prepareHost();

/// One adapter of each kind that the libraries treat in a way of its own.
const std::vector<sim::AdapterModel>& adapterModels();

/// Replaces the hardware by such an adapter, fresh from the factory, and returns its first port. The library starts
/// again only when the kind of adapter has changed, as that takes longer than most inputs.
sim::Port& plugIn(const sim::AdapterModel& model);

/// The same, but leaves the library stopped, for an input that start-up is to read.
sim::Port& plugInStopped(const sim::AdapterModel& model);
void startLibrary();
void stopLibrary();

/// Log lines format what was read, so they are part of every parser; but they are slow, so only a few values of the
/// byte switch them on.
void chooseLogging(Input& input);
inline constexpr uint8_t kQuiet = 0;
inline constexpr uint8_t kVerbose = 0xFF;

HBA_NAME portName();
/// A disk array on the fabric.
HBA_NAME targetName();

/// Creates the folders on the way.
void writeFile(const std::string& path, const Data& contents);

}  // namespace fuzz

/*
 * Saves each port's names and regions as decimal text in a file of its own, and loads them back.
 * The file has no labels, so retain and recall must go through the same fields in the same order:
 * four names, then status, size and bytes for each region.
 */
#include "sim/firmware/flash/retention.h"

#include <filesystem>
#include <fstream>

#include "sim/firmware/flash/names.h"
#include "sim/firmware/flash/regions.h"

namespace sim {
namespace {

const std::filesystem::path kFolder = "/var/lib/simhost";
// Regions 0 to 32; one with a higher number is not carried over.
constexpr uint32_t kRegionCount = 33;

std::filesystem::path fileOf(const Port& port) { return kFolder / ("port" + std::to_string(port.instance)); }

// An absent region and an empty one both have size 0, and the status tells them apart. The
// restarted flag and the list of writes are not saved.
void retain(Port& port, std::ostream& out) {
  const NamePair volatilePair = port.part<Names>().volatilePair.value_or(NamePair{});
  out << port.wwpn << ' ' << port.wwnn << ' ' << volatilePair.wwpn << ' ' << volatilePair.wwnn << '\n';
  Regions& regions = port.part<Regions>();
  for (uint32_t region = 0; region < kRegionCount; ++region) {
    const Data contents = regions.has(region) ? regions[region] : Data();
    out << regions.statusOf(region) << ' ' << contents.size();
    // As unsigned, a byte of 65 is written as "65" and not as the letter A.
    for (const unsigned byte : contents) out << ' ' << byte;
    out << '\n';
  }
}

void recall(Port& port, std::istream& in) {
  // These two take the factory names from the port, so they come first.
  Names& names = port.part<Names>();
  Regions& regions = port.part<Regions>();
  NamePair volatilePair;
  in >> port.wwpn >> port.wwnn >> volatilePair.wwpn >> volatilePair.wwnn;
  names.volatilePair = volatilePair == NamePair{} ? std::nullopt : std::optional(volatilePair);

  for (uint32_t region = 0; region < kRegionCount; ++region) {
    MailboxStatus status = kMailboxDone;
    size_t size = 0;
    in >> status >> size;
    Data contents;
    // The size is tested before reading, so an empty region does not swallow the next line's
    // status.
    for (unsigned byte = 0; contents.size() < size && in >> byte;) contents.push_back(static_cast<uint8_t>(byte));
    if (status == kMailboxDone) {
      regions.write(region, contents);
    } else {
      regions.remove(region, status);
    }
  }
}

}  // namespace

void retainAdapterState() {
  const auto lock = host().lock();
  std::filesystem::create_directories(kFolder);
  for (Port* port : host().ports()) {
    std::ofstream out(fileOf(*port));
    retain(*port, out);
  }
}

void recallAdapterState() {
  const auto lock = host().lock();
  for (Port* port : host().ports()) {
    if (std::ifstream in(fileOf(*port)); in) recall(*port, in);
  }
}

}  // namespace sim

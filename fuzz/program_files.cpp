// PRG and absolute images, verified for and written to an adapter of any family before SLI-4.
// Input: logging, the device id, the file's ending, flags, the file.
#include <hbarm/firmware.h>
#include <hbarm/firmware_verification.h>
#include <sys/stat.h>

#include "firmware/checks/family_rules.h"
#include "firmware/dispatch.h"
#include "firmware/flash/download_keys.h"
#include "firmware/image/image_file.h"
#include "harness/host.h"
#include "harness/results.h"
#include "runtime/log.h"
#include "sim/driver/boards.h"
#include "sim/firmware/flash/vpd.h"
#include "support/firmware_images.h"

namespace fuzz {
namespace {

using sim::Memory;
using namespace test;

// Indexes into kPaths. Its last two paths have no name here and are reached through the input's
// byte alone.
enum Ending : uint8_t { kPrgFile, kAllFile, kDwcFile, kBwcFile, kFwcFile, kAwcFile };
constexpr const char* kPaths[] = {"/scratch/a.prg", "/scratch/a.all", "/scratch/a.dwc",     "/scratch/a.bwc",
                                  "/scratch/a.fwc", "/scratch/a.awc", "/scratch/a.aif.all", "/scratch/a.aif"};

enum Flag : uint8_t {
  kMendChecksums = 1,
  kListsPrograms = 2,  ///< The adapter's VPD says which programs it takes, in place of the family's tables.
};

constexpr size_t kWord = 4;
constexpr size_t kProgramHeaderSize = 48;
constexpr size_t kAreaHeaderSize = 128;

// Checked before a length from the file is used for a window: it must lie between the shortest
// allowed and what is left, in whole words.
bool isRunOfWords(size_t length, size_t shortest, Memory within) {
  return length >= shortest && length <= within.size() && length % kWord == 0;
}

void sealPrograms(Memory rest) {
  while (rest.size() >= kProgramHeaderSize) {
    // The header's seal covers bytes 4 to 47 and comes first, because the seal of the whole
    // program includes the header. A length that does not pass ends the walk with this header
    // already sealed.
    seal(rest.window(kWord, kProgramHeaderSize - kWord));
    const size_t length = rest.be32(0);
    if (!isRunOfWords(length, kProgramHeaderSize + kWord, rest)) return;
    seal(rest.window(0, length));
    rest = rest.from(length);
  }
}

/// Hardly any mutation would get past the checksums otherwise.
void sealFile(Memory file) {
  if (file.size() < kAreaHeaderSize || file.be32(0) != 0xE1A00000) return sealPrograms(file);
  Memory rest = file;
  while (rest.size() >= kAreaHeaderSize) {
    // The sum is made in size_t, so where that has 64 bits, two large lengths cannot wrap to a
    // small one. Lengths of 100 and 20 make an area of 128 + 100 + 20 + 4 = 252 bytes.
    const size_t length = kAreaHeaderSize + rest.be32(20) + rest.be32(24) + kWord;
    // The minimum of 136 bytes leaves at least one word of data, which the next lines read and may
    // skip.
    if (!isRunOfWords(length, kAreaHeaderSize + 2 * kWord, rest)) break;
    const Memory data = rest.window(kAreaHeaderSize, length - kAreaHeaderSize - kWord);
    const bool bitmapLeads = data.u8(0) == 0xFF;
    // Programs are sealed before their area, and areas before the file, since the outer seals
    // cover the inner ones.
    if (rest.be32(8) == kDwc || rest.be32(8) == kFwc) sealPrograms(data.from(bitmapLeads ? kWord : 0));
    seal(rest.window(0, length));
    rest = rest.from(length);
  }
  // Exactly one word after the last area means that the file has a seal of its own, made last.
  if (rest.size() == kWord) seal(file);
}

bool installDownloadKeys() {
  writeFile(hbarm::kDownloadKeysPath, dataOf(kDownloadKeys));
  return chmod(hbarm::kDownloadKeysPath, 0600) == 0;
}

/// The first id that the family takes for a program of this type.
uint32_t idFor(uint16_t family, uint8_t type) {
  const hbarm::IdTable ids = hbarm::rulesOf(family).downloadIds(*hbarm::columnOf(type), false);
  // If the table gives 0x78 for type 7, the id is 0x07782197; without a table, or with an empty
  // one, 0x74 takes the second byte.
  return uint32_t{type} << 24 | (ids != nullptr && ids[0] != 0 ? ids[1] : 0x74) << 16 | 0x2197;
}

/// `familyByte` names the family in an AWC area; `kek` is for one that takes only signed images.
void addSeeds(std::vector<Data>& all, uint16_t family, uint8_t familyByte, const std::string& kek = "") {
  // The selectors stand as run reads them, the family's low byte first: 0xF100 is stored as 00 F1.
  // Seeds with the .all ending alone are verbose, which in run also leads them through the slower
  // public calls.
  const auto add = [&](Ending ending, const Data& file) {
    all.push_back(
        seed({ending == kAllFile ? kVerbose : kQuiet, family % 256u, family / 256u, ending, kMendChecksums}, file));
  };
  const auto program = [&](uint8_t type) {
    return prgImage({.id = idFor(family, type), .size = 120, .kek = kek, .romFor = type == 3 ? family : uint16_t{0}});
  };
  const Data programs = joined({program(2), program(7), program(11), program(3)});
  // For family byte 120, which is 0x78, the version is 0xFF781111.
  const Area awc{.kind = kAwc, .version = 0xFF001111u | familyByte << 16, .data = familyData(familyByte, 800, kek)};
  const Area dwc{.kind = kDwc, .version = idFor(family, 7), .base = 0x40000, .data = dwcData({programs})};
  const Area bwc{.kind = kBwc, .version = idFor(family, 3), .base = 0x180000, .data = romData(family)};

  for (const uint8_t type : {2, 3, 6, 7, 11}) add(kPrgFile, program(type));
  add(kAllFile, allImage({awc, dwc, bwc}));
  add(kAllFile, allImage({awc, dwc}));
  add(kAwcFile, areaImage(awc));
  add(kDwcFile, areaImage(dwc));
  add(kDwcFile, areaImage({.kind = kDwc, .base = 0x20000, .data = programs}));
  add(kBwcFile, areaImage(bwc));
  add(kFwcFile, areaImage({.kind = kFwc, .version = 0x09740000, .data = prgImage({.id = 0x09740000, .kek = kek})}));
}

}  // namespace

void run(Input input) {
  chooseLogging(input);
  const uint16_t family = input.le16();
  const char* const path = input.oneOf(kPaths);
  const uint8_t flags = input.u8();
  Data file = input.rest();
  if ((flags & kMendChecksums) != 0) sealFile(file);
  writeFile(path, file);

  const char* const programs = (flags & kListsPrograms) != 0 ? "T2:78,T3:79,T7:78,TB:78,TFF:78" : "";
  sim::Port& port = plugIn(sim::olderAdapter(family));
  port.part<sim::DriverVpd>().programTypes = programs;
  // The driver's copy and the VPD in flash get the same list, so that they agree.
  sim::storeVpd(port, sim::vpdImage("Adapter", {{"V3", programs}}));
  // Static, so the keys are written for the first input and stay for the rest.
  [[maybe_unused]] static const bool installed = installDownloadKeys();

  RM_GetSra(path, family, Out(), programs, Out());
  if (hbarm::logging(hbarm::LogBit::Commands)) {
    RM_VerifyFirmwareA(0, portName(), path);
    LRM_DownloadFirmware(portName(), path, 0);
  } else {
    // Those two spend most of their time on attribute lists.
    hbarm::UpdateTarvinFirmware(kBoard, path, hbarm::openImage(path).get());
  }
}

std::vector<Data> seeds() {
  std::vector<Data> all;
  addSeeds(all, 0xF100, 120);
  addSeeds(all, 0xF180, 114, "VORKAD DOWNLOAD KEK 1");
  addSeeds(all, 0xF800, 32);
  addSeeds(all, 0xFD00, 192);
  addSeeds(all, 0xFE05, 88);
  return all;
}

}  // namespace fuzz

#pragma once

#include <hbarm/firmware.h>
#include <hbarm/firmware_verification.h>

#include "sim/driver/boards.h"
#include "sim/firmware/flash/download.h"
#include "sim/firmware/flash/load_lists.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/flash/vpd.h"
#include "sim/firmware/hardware.h"
#include "support/firmware_images.h"
#include "support/host_files.h"
#include "support/library_test.h"
#include "support/system_log.h"

namespace test {

using testing::AllOf;

// Programs for the Ulmar family; the first is version 2.12A7.
inline constexpr uint32_t kNewFirmware = 0x02782197;
inline constexpr uint32_t kNewSli2 = 0x07782197;
inline constexpr uint32_t kNewSli3 = 0x0B782197;
inline constexpr uint32_t kNewBootBios = 0x03796111;

// Where region 4 names them.
inline constexpr size_t kInitialSlot = 0;
inline constexpr size_t kBootSlot = 12;
inline constexpr size_t kSli2Slot = 28;
inline constexpr size_t kRomSlot = 52;

/// Stories about board 0.
class FirmwareTest : public LibraryTest {
 protected:
  void SetUp() override { restartWith(sim::ulmar()); }

  /// `programTypes` is the adapter's own list of the programs that it takes; by default it has none.
  void restartWith(const sim::AdapterModel& model, const std::string& programTypes = "") {
    sim::Port& first = useOnly(model);
    sim::VpdKeywords keywords = sim::factoryKeywords(first);
    std::erase_if(keywords, [](const auto& keyword) { return keyword.first == "V3"; });
    if (!programTypes.empty()) keywords.emplace_back("V3", programTypes);
    sim::storeVpd(first, sim::vpdImage(model.description, keywords));
    first.part<sim::DriverVpd>().programTypes = programTypes;
    EXPECT_EQ(restart(), 0u);
  }

  RM_STATUS download(const std::string& name, const sim::Data& image) {
    return logged(LRM_DownloadFirmware(wwpn(0), stored(name, image).c_str(), 0));
  }

  RM_STATUS verify(const std::string& name, const sim::Data& image) {
    return logged(RM_VerifyFirmwareA(0, wwpn(0), stored(name, image).c_str()));
  }

  static std::string stored(const std::string& name, const sim::Data& image) {
    writeFile("/scratch/" + name, image);
    return "/scratch/" + name;
  }

  RM_STATUS logged(RM_STATUS status) {
    sentences = systemLog.take();
    return status;
  }

  sim::Flash& flash() { return port(0).part<sim::Flash>(); }
  sim::Mailboxes& mailboxes() { return port(0).part<sim::Mailboxes>(); }
  sim::LoadLists& loadList() { return port(0).part<sim::LoadLists>(); }
  sim::Data& wakeup() { return port(0).part<sim::Regions>()[4]; }
  uint32_t slot(size_t at) { return sim::Memory(wakeup()).le32(at); }
  std::vector<uint32_t>& resets() { return port(0).part<sim::Resets>().modes; }

  static Area ulmarAwc() { return {.kind = kAwc, .version = 0xFF781111, .data = familyData(120)}; }
  static Area dwcOf(const std::vector<sim::Data>& programs, uint32_t version = kNewSli2) {
    return {.kind = kDwc, .version = version, .base = 0x40000, .data = dwcData(programs)};
  }
  static Area ulmarDwc() {
    return dwcOf({prgImage({kNewFirmware}), prgImage({kNewSli2}), prgImage({kNewSli3}), prgImage({kNewBootBios})});
  }
  static Area bwcOf(uint32_t version, uint16_t device) {
    return {.kind = kBwc, .version = version, .base = 0x180000, .data = romData(device)};
  }

  SystemLog systemLog;
  std::vector<std::string> sentences;  ///< Of the last call.
};

}  // namespace test

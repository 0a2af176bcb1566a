// Vital product data and FRU data: converted by the caller, and read from an adapter, at start-up too.
// Input: logging, the way, a byte that is the way's own, the image.
#include "sim/firmware/flash/vpd.h"

#include <hbarm/firmware_verification.h>
#include <hbarm/vpd.h>

#include "harness/host.h"
#include "harness/results.h"
#include "sim/firmware/flash/flash_objects.h"
#include "sim/host.h"
#include "support/firmware_images.h"

namespace fuzz {
namespace {

void walk(const Data& list) {
  const auto* entry = reinterpret_cast<const RM_VPD_ENTRY*>(list.data());
  while (entry != nullptr) {
    entry = RM_GetNextVpdEntry(entry, Out(RM_VPD_KEYWORD_SIZE), RM_VPD_KEYWORD_SIZE, Out(RM_VPD_VALUE_SIZE),
                               RM_VPD_VALUE_SIZE);
  }
}

void convert(Input input) {
  const uint8_t room = input.u8();
  Data image = input.rest();
  Data fru = Input(image).padded(RM_VPD_SIZE);
  if (!image.empty()) CRM_ConvertVPD(image.data(), image.size());
  CRM_ConvertFRUVPD(fru.data(), Count(8 * room));
}

void readBack() {
  Data list(RM_VPD_SIZE);
  if (LRM_GetVPD(portName(), list.data(), Count(RM_VPD_SIZE)) == RM_STATUS_OK) walk(list);
  LRM_GetVPD(portName(), Out(100), Count(100));
}

Data wholeWords(Data image) {
  image.resize(image.size() / 4 * 4);
  return image;
}

void readAtStartUp(Input input) {
  constexpr char kPath[] = "/scratch/a.prg";
  sim::Port& port = plugInStopped(input.oneOf(adapterModels()));
  sim::storeVpd(port, wholeWords(input.rest()));
  startLibrary();
  readBack();
  readAttributeLists(portName());
  // The VPD lists the program types that the adapter takes.
  writeFile(kPath, test::prgImage({0x02782197}));
  RM_VerifyFirmwareA(0, portName(), kPath);
}

/// With the header and the trailer that a flash object has around the image.
void readObject(Input input) {
  input.u8();
  const Data object = input.rest();
  for (auto& [name, contents] : plugIn(sim::brevikG6()).part<sim::FlashObjects>().objects) {
    if (name.starts_with("/vpd")) contents = object;
  }
  readBack();
}

void readFru(Input input) {
  sim::Port& port = plugIn(input.oneOf(adapterModels()));
  port.adapter.part<sim::FruEeprom>().bytes = input.padded(RM_VPD_SIZE);
  LRM_GetVPDV2(portName(), RM_VPD_KIND_FRU, Out(RM_VPD_SIZE), Count(RM_VPD_SIZE));
}

enum Way : uint8_t { kConvert, kStartUp, kObject, kFru };
constexpr void (*kWays[])(Input) = {convert, readAtStartUp, readObject, readFru};

}  // namespace

void run(Input input) {
  chooseLogging(input);
  input.oneOf(kWays)(input);
}

std::vector<Data> seeds() {
  sim::Port& port = plugIn(sim::brevikG6());
  sim::VpdKeywords keywords = sim::factoryKeywords(port);
  std::ranges::find(keywords, "V3", &sim::VpdKeywords::value_type::first)->second = "T02:0X77,0X78,T3:79";
  const Data image = sim::vpdImage("An adapter", keywords);
  const Data& fru = port.adapter.part<sim::FruEeprom>().bytes;

  std::vector<Data> all{seed({kQuiet, kConvert, 0xFF}, image), seed({kQuiet, kConvert, 0xFF}, fru)};
  for (const auto& [name, contents] : port.part<sim::FlashObjects>().objects) {
    if (name.starts_with("/vpd")) all.push_back(seed({kVerbose, kObject, 0}, contents));
  }
  for (size_t model = 0; model < adapterModels().size(); ++model) {
    all.push_back(seed({kQuiet, kStartUp, model}, image));
    all.push_back(seed({kQuiet, kFru, model}, fru));
  }
  return all;
}

}  // namespace fuzz

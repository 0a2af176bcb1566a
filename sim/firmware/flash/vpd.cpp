/*
 * Builds a port's vital product data, places it where the port's family keeps it, and answers the
 * commands that read it. factoryKeywords and vpdImage make the image. The two putInto overloads
 * ask objectNameFor for the place, so an image lands either in a flash object or in region 14,
 * both when the flash is seeded and in storeVpd. The FRU EEPROM starts with the same image and is
 * read through one helper by a mailbox and by an SLI_CONFIG command.
 */
#include "sim/firmware/flash/vpd.h"

#include <cstdio>

#include "sim/driver/boards.h"
#include "sim/firmware/flash/flash_objects.h"
#include "sim/firmware/flash/regions.h"

namespace sim {
namespace {

constexpr uint32_t kVpdRegion = 14;
constexpr size_t kObjectHeader = 140;
constexpr size_t kObjectTrailer = 4;

void append(Data& data, std::string_view text) { data.insert(data.end(), text.begin(), text.end()); }

// A resource is its tag, a 16-bit length with the low byte first, and the contents: 300 bytes give
// the length bytes 0x2C and 0x01. Contents must stay below 65,536 bytes for the length to hold.
void appendResource(Data& image, uint8_t tag, const Data& contents) {
  image.insert(image.end(), {tag, static_cast<uint8_t>(contents.size()), static_cast<uint8_t>(contents.size() >> 8)});
  image.insert(image.end(), contents.begin(), contents.end());
}

Data factoryImage(const Port& port) { return vpdImage(port.adapter.description, factoryKeywords(port)); }

/// Empty for a family that keeps its VPD in the region.
std::string objectNameFor(const Port& port) {
  // The mask drops bit 3, so 0xE208 is treated like 0xE200.
  switch (port.adapter.deviceId & 0xFFF7) {
    case 0xE200:
    case 0xE300: return "/vpd/fc_pf.vpd";
    case 0xE260: return "/vpd/fcoe_pf.vpd";
    default: return "";
  }
}

void putInto(FlashObjects& flash, const Port& port, const Data& image) {
  if (objectNameFor(port).empty()) return;
  // The image sits behind a 140-byte header and before a 4-byte trailer, and both stay zero. An
  // image of 100 bytes makes an object of 244.
  Data object(kObjectHeader + image.size() + kObjectTrailer);
  Memory(object).setBytes(kObjectHeader, image);
  flash.objects[objectNameFor(port)] = object;
}

void putInto(Regions& regions, const Port& port, const Data& image) {
  if (objectNameFor(port).empty()) regions.write(kVpdRegion, image);
}

SliStatus getVpd(Port& port, const SliRequest& request) {
  if (request.version == 0 && request.payload.u8(18) != 2) return kSliBadRequest;
  const Data image = factoryImage(port);
  // The reply starts where the request's parameters were, so byte 18 has to be checked before
  // this, and clearing leaves no request bytes behind a short image.
  request.payload.from(16).clear();
  request.payload.setBytes(16, image);
  request.respond(static_cast<uint32_t>(image.size()));
  return kSliDone;
}

/// Copies a piece of the EEPROM and returns its length.
uint32_t readEeprom(Port& port, uint32_t offset, uint32_t wanted, Memory to) {
  const Memory rest = Memory(port.adapter.part<FruEeprom>().bytes).from(offset);
  // A read that runs over the end is cut short: at offset 1500 of the 1,536 bytes, a request for
  // 116 gets 36.
  const auto length = static_cast<uint32_t>(std::min<size_t>(wanted, rest.size()));
  to.setBytes(0, rest.bytes(0, length));
  return length;
}

SliStatus readEepromBySliConfig(Port& port, const SliRequest& request) {
  // Offset and length are read as arguments before the copy begins, which matters because the data
  // overwrites them from byte 16 on.
  request.respond(readEeprom(port, request.payload.le32(20), request.payload.le32(16), request.payload.from(16)));
  return kSliDone;
}

MailboxStatus readEepromByMailbox(Port& port, const Mailbox& mailbox) {
  const Memory image = mailbox.image;
  // Word 4 carries the wanted length in and the copied length out; the data follows the offset,
  // from byte 12.
  image.setLe32(4, readEeprom(port, image.le32(8), image.le32(4), image.window(12, 116)));
  return kMailboxDone;
}

const Seeds<FlashObjects> kObject([](Port& port, FlashObjects& flash) { putInto(flash, port, factoryImage(port)); });
const Seeds<Regions> kRegion([](Port& port, Regions& regions) { putInto(regions, port, factoryImage(port)); });
const ServesMailboxes kMailboxes{{0x35, readEepromByMailbox, Generation::BeforeSli4}};
const ServesSliConfig kCommands{{kCommonSubsystem, 0x5B, getVpd}, {kVendorSubsystem, 3, readEepromBySliConfig}};

}  // namespace

Data vpdImage(std::string_view identifier, const VpdKeywords& keywords) {
  Data area;
  for (const auto& [keyword, value] : keywords) {
    append(area, keyword);
    // The length is a single byte while the whole value is appended, so a value may have at most
    // 255 bytes; a longer one would make a parser lose its place.
    area.push_back(static_cast<uint8_t>(value.size()));
    append(area, value);
  }
  // RV closes the read-only area, with a length of 1 and one zero byte, and is counted in the
  // length of the area.
  area.insert(area.end(), {'R', 'V', 1, 0});

  Data image;
  appendResource(image, 0x82, Data(identifier.begin(), identifier.end()));
  appendResource(image, 0x90, area);
  image.push_back(0x78);
  // Rounds up to a multiple of four with zeros behind the end tag: 61 bytes become 64, and 64 stay
  // 64.
  image.resize((image.size() + 3) / 4 * 4);
  return image;
}

VpdKeywords factoryKeywords(const Port& port) {
  const Adapter& adapter = port.adapter;
  // Room for four hexadecimal digits and the terminating null; 0x1AB becomes "01AB".
  char seller[5];
  std::snprintf(seller, sizeof seller, "%04X", adapter.subsystemVendorId);
  return {{"PN", adapter.name + "-00"}, {"SN", adapter.serialNumber},          {"V2", adapter.name},
          {"V3", kFactoryProgramTypes}, {"V4", std::to_string(port.function)}, {"VG", seller}};
}

void storeVpd(Port& port, const Data& image) {
  // Both overloads are called, and the one that does not match the port's family does nothing.
  putInto(port.part<FlashObjects>(), port, image);
  putInto(port.part<Regions>(), port, image);
}

// The adapter's ports must exist before this part is made, since the image comes from the first of
// them. The resize fills the rest with zeros.
FruEeprom::FruEeprom(Adapter& adapter) : bytes(factoryImage(adapter.ports.front())) { bytes.resize(1536); }

}  // namespace sim

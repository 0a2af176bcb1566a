/*
 * Answers the commands that ask for chip revision, firmware and boot code versions, temperature,
 * port names and PHY. The answers come from the adapter and from its parts Chip, Sensor and
 * StagedFirmware, which the ports of an adapter share. Staged firmware is only reported until a
 * reset; the reset step then makes it the running version and clears it. Older adapters give
 * versions as encoded words, SLI-4 ones mainly as text.
 */
#include "sim/firmware/identity.h"

#include <cctype>

#include "sim/firmware/hardware.h"

namespace sim {
namespace {

constexpr uint16_t kSli4JedecId = 0x7A10;

// Searched by device id, from the values to the key, so a device id belongs under one key only;
// with two, the higher key would win.
const std::map<uint16_t, std::vector<uint16_t>> kDevicesByJedecId{
    {0x0012, {0xFA00, 0xF0A1, 0xF0A5, 0xFC00}},
    {0x0020, {0xF700}},
    {0x0021, {0xF800, 0xF085, 0xF300}},
    {0x0025, {0xF802}},
    {0x0026, {0xF902}},
    {0x0028, {0xF900, 0xF095}},
    {0x0038, {0xF980, 0xF098}},
    {0x0364, {0xFD00, 0xF0D1, 0xF0D5, 0xFC10, 0xFD11, 0xFD12}},
    {0x0510, {0xF0F5, 0xF0F6, 0xF0F7}},
    {0x0577, {0xFE00, 0xF0E1, 0xF0E5, 0xFC20, 0xFE04, 0xFE05, 0xFE11, 0xFE12}},
    {0x1004, {0xF100, 0xF011, 0xF015, 0xF104, 0xF111, 0xF112, 0xF180, 0xFC40}},
    {0x1ACC, {0x1AE5}},
    {0x2634, {0xE100, 0xE131, 0xFC50}},
    {0x4838, {0xFB00}},
};

// The JEDEC id goes to bits 12 to 27: 0x1ACC gives 0x11ACC001.
uint32_t chipRevision(Port& port) { return 0x10000001 | uint32_t{port.adapter.part<Chip>().jedecId} << 12; }

MailboxStatus readOlderRevision(Port& port, const Mailbox& mailbox) {
  const Memory image = mailbox.image;
  // SLI-3 is reported only if the request asks for it and the adapter runs at that level. Byte 7
  // is overwritten with the answer below, so the request bit must be read first.
  const bool sli3 = (image.u8(7) & 0x08) != 0 && port.adapter.sliLevel == 3;
  const uint32_t version = encodedVersion(port.adapter.firmwareVersion);
  // The high byte is the program's type and the low half its version: "2.01A4" encodes to 0x2054,
  // so the SLI-3 overlay is 0x0B002054.
  const uint32_t overlay = (sli3 ? 0x0B000000 : 0x07000000) | version;
  image.setU8(7, sli3 ? 0x44 : 0x40);
  // The oldest chip has no first revision word.
  image.setLe32(port.adapter.deviceId == 0xF700 ? 12 : 8, chipRevision(port));
  image.setLe32(16, overlay);
  image.setLe32(28, 0xFF000000 | encodedVersion("1.20A0"));
  image.setLe32(32, 0x02000000 | version);
  image.setLe32(52, 0x06000000 | version);
  image.setLe32(72, overlay);
  return kMailboxDone;
}

MailboxStatus readSli4Revision(Port& port, const Mailbox& mailbox) {
  const Memory image = mailbox.image;
  image.setLe32(8, chipRevision(port));
  // These encoded words are fixed; the adapter's own version appears only in the text fields after
  // them.
  image.setLe32(32, 0x02000000 | encodedVersion("1.10N1"));
  image.setText(36, 16, port.adapter.firmwareVersion);
  image.setLe32(52, 0x02000000 | encodedVersion("1.10N2"));
  image.setText(56, 16, port.adapter.firmwareVersion);
  return kMailboxDone;
}

// Limits the temperature handler to form 4, so that other forms of mailbox 0x17 are not taken by
// it.
bool asksTemperature(const Mailbox& mailbox) { return mailbox.form() == 4; }

MailboxStatus readTemperature(Port& port, const Mailbox& mailbox) {
  const Memory image = mailbox.image;
  // Older ports must also name sensor word 5 at byte 16; SLI-4 ports are not asked for it.
  if (image.le16(8) != 0x1040 || (!port.isSli4() && image.le32(16) != 5)) return kMailboxFailed;
  const Sensor& sensor = port.adapter.part<Sensor>();
  // Comes before the readings are written, so an overheated adapter returns a status and no
  // numbers.
  if (sensor.overheated) return kOverheated;
  image.setLe32(20, sensor.temperature);
  image.setLe32(24, sensor.critical);
  image.setLe32(28, sensor.warning);
  return kMailboxDone;
}

SliStatus getFirmwareVersions(Port& port, const SliRequest& request) {
  if (request.length != 64) return kSliBadRequest;
  Adapter& adapter = port.adapter;
  request.payload.setText(16, 32, adapter.firmwareVersion);
  // With nothing staged, the flash version equals the running one.
  request.payload.setText(48, 32, adapter.part<StagedFirmware>().version.value_or(adapter.firmwareVersion));
  request.respond(64);
  return kSliDone;
}

SliStatus getResetNeeded(Port& port, const SliRequest& request) {
  const StagedFirmware& staged = port.adapter.part<StagedFirmware>();
  // A negative version stands for firmware without this command, which is answered with a failure
  // status instead of data.
  if (staged.resetQueryVersion < 0) return {1, 0x69};
  const bool version1 = request.version == 1 && staged.resetQueryVersion >= 1;
  // Bit 31 marks a version 1 answer, and only then is bit 8 meaningful. With a change status of 2
  // and csf set, version 1 gets 0x80000102 and version 0 gets 2.
  request.payload.setLe32(16, staged.changeStatus | (version1 ? 0x80000000 | (staged.csf ? 0x100 : 0) : 0));
  request.respond(4);
  return kSliDone;
}

SliStatus getBootCodeVersions(Port& port, const SliRequest& request) {
  const std::string& version = port.adapter.bootCodeVersion;
  request.payload.setText(404, 32, version + " (universal)");
  request.payload.setText(436, 32, version + "x");
  request.payload.setText(468, 32, version + "e");
  request.payload.setText(500, 32, version + "f");
  request.payload.setText(540, 32, "IPL " + port.adapter.name);
  request.respond(604);
  return kSliDone;
}

SliStatus getPortNumber(Port& port, const SliRequest& request) {
  if (request.length != 16) return kSliBadRequest;
  request.payload.setLe32(24, port.function);
  request.respond(16);
  return kSliDone;
}

SliStatus getPortNames(Port& port, const SliRequest& request) {
  // The reply text goes to the same byte, so the kind has to be taken out first.
  const uint8_t kind = request.payload.u8(16);
  if (request.version != 1 || (kind != 1 && kind != 2)) return kSliBadRequest;
  const Chip& chip = port.adapter.part<Chip>();
  // Four characters without a terminator's room: kind 1 gets the ports' names, kind 2 those of the
  // trunk links.
  request.payload.setText(16, 4, kind == 1 ? chip.portNames : chip.trunkLinkNames);
  request.respond(4);
  return kSliDone;
}

SliStatus getPhyConfig(Port& port, const SliRequest& request) {
  request.payload.setLe16(16, 1);  // An optical PHY,
  request.payload.setLe16(18, 4);  // pluggable.
  request.payload.setLe32(20, port.adapter.deviceId);
  request.payload.setLe16(26, static_cast<uint16_t>(port.speed));
  request.payload.setLe16(30, static_cast<uint16_t>(port.adapter.supportedSpeeds));
  request.respond(16);
  return kSliDone;
}

// Mailbox 0x11 is listed twice, and the port's generation picks the handler.
const ServesMailboxes kMailboxes{
    {0x11, readOlderRevision, Generation::BeforeSli4},
    {0x11, readSli4Revision, Generation::Sli4},
    {0x17, readTemperature, Generation::Any, asksTemperature},
};

const ServesSliConfig kCommands{
    {kCommonSubsystem, 0x23, getFirmwareVersions}, {kCommonSubsystem, 0x3A, getPortNumber},
    {kCommonSubsystem, 0x4D, getPortNames},        {kCommonSubsystem, 0x54, getResetNeeded},
    {kCommonSubsystem, 0x66, getPhyConfig},        {kCommonSubsystem, 0x79, getBootCodeVersions},
};

// Runs for one port but acts on the whole adapter: the first port to be reset activates the new
// version for all its ports, and a later reset finds nothing staged.
const RunsAtReset kActivation([](Port& port, uint32_t /*mode*/) {
  StagedFirmware& staged = port.adapter.part<StagedFirmware>();
  if (staged.version) port.adapter.firmwareVersion = *staged.version;
  // Must follow the copy above, since it drops the version. Only resetQueryVersion is carried
  // over, because it tells what the firmware can do and not what is waiting.
  staged = {.resetQueryVersion = staged.resetQueryVersion};
});

}  // namespace

// Starts from a default by SLI level, which a match in the table replaces. An unlisted device
// keeps 0x7A10 on SLI-4 and 0 otherwise.
Chip::Chip(Adapter& adapter) : jedecId(adapter.sliLevel == 4 ? kSli4JedecId : 0) {
  for (const auto& [id, devices] : kDevicesByJedecId) {
    if (std::ranges::count(devices, adapter.deviceId) != 0) jedecId = id;
  }
}

// False for 0x1ACC and for 0x20 to 0x28, both ends included. So 0x0026 has none, while 0x0012,
// 0x0038 and an unknown chip's 0 have one.
bool Chip::hasExpansionRom() const { return jedecId != 0x1ACC && (jedecId < 0x20 || jedecId > 0x28); }

uint16_t encodedVersion(std::string_view version) {
  // A position past the end counts as 0, so a short version needs no special case.
  const auto digit = [version](size_t at) { return at < version.size() ? (version[at] - '0') & 0x0F : 0; };
  // N, A and B, in either case, become 0, 1 and 2. Another letter gives npos, whose low two bits
  // are 3, the same value as for a version without a letter.
  const size_t release = version.size() > 4 ? std::string_view("NAB").find(std::toupper(version[4])) : 3;
  // From the top: four bits of major version, four and two bits for the digits after the point,
  // two for the release letter and four for the last digit. "2.01A4" gives 0x2000, 0x40, 0x10 and
  // 4, together 0x2054; "2.01" gives 0x2070.
  return static_cast<uint16_t>(digit(0) << 12 | digit(2) << 8 | (digit(3) & 3) << 6 | (release & 3) << 4 | digit(5));
}

}  // namespace sim

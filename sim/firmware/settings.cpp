#include "sim/firmware/settings.h"

#include "sim/firmware/identity.h"

namespace sim {
namespace {

constexpr size_t kDescriptorSize = 72;
constexpr uint8_t kPresentationType = 0x40;
constexpr uint8_t kChangeable = 0x20;

enum Feature : uint32_t {
  kFec = 6,
  kForcedSpeed = 19,
  kOemIndicator = 20,
  kFabricAssignedName = 21,
  kEfiBootOption = 24,
  kNvmeBoot = 29,
  kTopology = 32,
};

MailboxStatus readConfig(Port& port, const Mailbox& mailbox) {
  const PortSettings& settings = port.part<PortSettings>();
  const Memory image = mailbox.image;
  image.setU8(7, (settings.fabricAssignedName ? 0x40 : 0) | (settings.efiBootOption ? 0x20 : 0));
  image.setU8(10, settings.topology ? 0x80 | *settings.topology << 4 : 0);
  image.setLe16(26, settings.forcedSpeed);
  image.setLe32(36, port.adapter.supportedSpeeds);
  return kMailboxDone;
}

MailboxStatus readTopology(Port& port, const Mailbox& mailbox) {
  const PortSettings& settings = port.part<PortSettings>();
  const Memory image = mailbox.image;
  image.setU8(9, settings.fec ? 0x20 : 0);
  image.setBytes(52, settings.trunkBytes);
  image.setU8(54, image.u8(54) | (settings.trunkingSupported ? 1 : 0));
  return kMailboxDone;
}

SliStatus setWordFeature(PortSettings& settings, uint32_t feature, uint32_t word) {
  switch (feature) {
    case kFec: settings.fec = (word & 0x10000) != 0; break;
    case kForcedSpeed: settings.forcedSpeed = static_cast<uint16_t>(word); break;
    case kFabricAssignedName: settings.fabricAssignedName = (word & 1) != 0; break;
    case kEfiBootOption: settings.efiBootOption = (word & 1) != 0; break;
    case kTopology: settings.topology = word & 7; break;
    default: return kSliUnknownCommand;
  }
  return kSliDone;
}

SliStatus setFeature(Port& port, const SliRequest& request) {
  const Memory payload = request.payload;
  const uint32_t feature = payload.le32(16);
  const uint32_t size = payload.le32(20);
  PortSettings& settings = port.part<PortSettings>();
  if (feature == kNvmeBoot) return settings.bootsFromNvme ? kSliDone : kSliUnknownCommand;
  if (request.length != size + 8) return kSliBadRequest;
  if (feature == kOemIndicator) {
    payload.setLe32(24, port.adapter.part<Chip>().oemIndicator ? 1 : 0);
    request.respond(12);
    return kSliDone;
  }
  return size == 4 ? setWordFeature(settings, feature, payload.le32(24)) : kSliBadRequest;
}

SliStatus getBootConfig(Port& port, const SliRequest& request) {
  request.payload.setU8(16, port.part<PortSettings>().bootConfig);
  request.respond(4);
  return kSliDone;
}

SliStatus setBootConfig(Port& port, const SliRequest& request) {
  if (request.length != 4 || request.payload.u8(17) != 1) return kSliBadRequest;
  port.part<PortSettings>().bootConfig = request.payload.u8(16);
  return kSliDone;
}

SliStatus setTrunkMode(Port& port, const SliRequest& request) {
  PortSettings& settings = port.part<PortSettings>();
  if (!settings.trunkingSupported) return kSliUnknownCommand;
  if (request.length != 12) return kSliBadRequest;
  if (settings.trunkMode == request.payload.u8(16)) return kSliAlreadySet;
  settings.trunkMode = settings.trunkBytes[3] = request.payload.u8(16);
  return kSliDone;
}

SliStatus getProfile(Port& port, const SliRequest& request) {
  const auto& descriptors = port.adapter.part<Profile>().descriptors;
  const size_t fitting = std::min(descriptors.size(), request.payload.from(20).size() / kDescriptorSize);
  request.payload.setLe32(16, static_cast<uint32_t>(descriptors.size()));
  for (size_t i = 0; i < fitting; ++i) request.payload.setBytes(20 + i * kDescriptorSize, descriptors[i]);
  request.respond(static_cast<uint32_t>(4 + fitting * kDescriptorSize),
                  static_cast<uint32_t>(4 + descriptors.size() * kDescriptorSize));
  return kSliDone;
}

/// Of a presentation descriptor the firmware takes only the state.
SliStatus changePresentation(Profile& profile, Memory wanted) {
  for (Data& stored : profile.descriptors) {
    const bool samePort = ((Memory(stored).le16(6) ^ wanted.le16(6)) & 0x3FF) == 0;
    if (stored[0] != kPresentationType || wanted.u8(0) != kPresentationType || !samePort) continue;
    if ((stored[23] & kChangeable) == 0) break;
    stored[23] = (stored[23] & 0x3F) | (wanted.u8(23) & 0xC0);
    return kSliDone;
  }
  return kSliBadRequest;
}

SliStatus setProfile(Port& port, const SliRequest& request) {
  const size_t count = request.payload.le32(20);
  if (request.length != 8 + count * kDescriptorSize) return kSliBadRequest;
  for (size_t i = 0; i < count; ++i) {
    const Memory wanted = request.payload.window(24 + i * kDescriptorSize, kDescriptorSize);
    if (const SliStatus status = changePresentation(port.adapter.part<Profile>(), wanted); !status.ok()) return status;
  }
  return kSliDone;
}

const ServesMailboxes kMailboxes{{0x0B, readConfig, Generation::Sli4}, {0x95, readTopology, Generation::Sli4}};

const ServesSliConfig kCommands{
    {kCommonSubsystem, 0x42, getBootConfig}, {kCommonSubsystem, 0x43, setBootConfig},
    {kCommonSubsystem, 0xA4, getProfile},    {kCommonSubsystem, 0xA5, setProfile},
    {kCommonSubsystem, 0xBF, setFeature},    {kFcoeSubsystem, 0x42, setTrunkMode},
};

}  // namespace

PortSettings::PortSettings(Port& port)
    : bootsFromNvme(port.adapter.deviceId == 0xE300 || port.adapter.deviceId == 0xF400),
      trunkingSupported(port.adapter.deviceId == 0xF400) {}

Profile::Profile(Adapter& adapter) {
  for (const Port& port : adapter.ports)
    descriptors.push_back(presentationDescriptor(port.function, 0x40 | kChangeable));
}

Data Profile::presentationDescriptor(uint16_t port, uint8_t presentation) {
  Data descriptor(kDescriptorSize);
  descriptor[0] = kPresentationType;
  descriptor[1] = kDescriptorSize;
  Memory(descriptor).setLe16(6, port);
  descriptor[23] = presentation;
  return descriptor;
}

}  // namespace sim

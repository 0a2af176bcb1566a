#include "config/boot/images.h"

#include <hbarm/adapter_records.h>

#include "adapter/identification.h"
#include "adapter/port_names.h"
#include "adapter/sli/commands.h"
#include "config/boot/records.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

using Entries = std::span<RM_BOOT_PARAM>;

constexpr CodeTable::Row kSpeeds[] = {{0, 0}, {1, 1}, {2, 2}, {4, 4}, {8, 8}, {16, 17}, {32, 20}, {64, 23}};
/// The EFI code of Ulmar boards counts the speeds off, so that 4 means 8 Gbit/s there.
constexpr CodeTable::Row kUlmarEfiSpeeds[] = {{1, 1}, {2, 2}, {4, 3}, {8, 4}, {8, 8}, {16, 17}, {32, 20}, {64, 23}};
constexpr CodeTable::Row kOtherEfiSpeeds[] = {{1, 1}, {2, 2}, {4, 4}, {4, 3}, {8, 8}, {16, 17}, {32, 20}, {64, 23}};

constexpr CodeTable::Row kX86E7[] = {{1, 0x20}, {2, 0x40}, {3, 0x60}};
constexpr CodeTable::Row kX86E11[] = {{1, 1}, {2, 2}, {3, 4}};
constexpr CodeTable::Row kEfiE7[] = {{1, 0x04}, {2, 0x08}, {3, 0x40}, {4, 0xC0}};
constexpr CodeTable::Row kEfiE11[] = {{1, 1}, {2, 2}, {3, 3}};

constexpr CodeTable kOpenBootSpeed{kSpeeds, 0xFF, RM_BOOT_NOT_APPLICABLE};
constexpr CodeTable kOpenBootTopology{kOpenBootTopologies, 0xFF, RM_BOOT_NOT_APPLICABLE};

struct OptionBit {
  BootEntry entry;
  uint32_t bit;
};

// The flags of region 8.
constexpr uint32_t kHasAlpa = 1u << 0;
constexpr uint32_t kAlwaysSet = 1u << 1;
constexpr uint32_t kHasOpenBootTarget = 1u << 2;
constexpr uint32_t kHasE11 = 1u << 6;
constexpr uint32_t kBootsByAddress = 1u << 7;
constexpr uint32_t kBootsByName = 1u << 8;
constexpr uint32_t kHasExtendedDevices = 1u << 9;
constexpr uint32_t kHasAnyDevice = 1u << 10;
constexpr OptionBit kX86Flags[] = {{E13, 1u << 12}, {E10, 1u << 13}, {E6, 1u << 14}};

// The option byte of the x86 record.
constexpr OptionBit kX86Options[] = {{E1, 0x01}, {E12, 0x10}, {E9, 0x80}};
constexpr uint8_t kX86TopologyMask = 0x0C;
constexpr uint8_t kX86E7Mask = 0x60;

// The option word of the EFI record, and the flags of its devices.
constexpr uint32_t kEfiE1 = 0x01;
constexpr uint32_t kEfiE9 = 0x20;
constexpr uint32_t kEfiE7Low = 0x0C;
constexpr uint32_t kEfiE7High = 0xC0;
constexpr uint8_t kEfiByName = 0x01;
constexpr uint8_t kEfiByAddress = 0x02;

constexpr uint32_t when(bool condition, uint32_t bits) { return condition ? bits : 0; }

uint32_t packBits(std::span<const RM_BOOT_PARAM> entries, std::span<const OptionBit> bits) {
  uint32_t word = 0;
  for (const OptionBit& option : bits) word |= when(entries[option.entry].value != 0, option.bit);
  return word;
}

void unpackBits(Entries entries, std::span<const OptionBit> bits, uint32_t word) {
  for (const OptionBit& option : bits) entries[option.entry].value = (word & option.bit) != 0;
}

template <class Image>
Image imageAt(const void* image) {
  return ByteReader(bytesAt(image, sizeof(Image))).read<Image>();
}

template <class Image>
RM_STATUS deliver(const Image& image, void* out) {
  copyBytes(mutableBytesAt(out, sizeof image), bytesOf(image));
  return RM_STATUS_OK;
}

StoredAddress storedAddress(uint32_t did) { return ByteReader(bytesOf(did)).read<StoredAddress>(); }

uint32_t addressOf(StoredAddress did) { return did[0] | did[1] << 8 | did[2] << 16; }

StoredX86Device stored(const RM_BOOT_DEVICE_X86& device) {
  return {withHalvesReversed(device.wwpn), storedAddress(device.did), static_cast<uint8_t>(device.lun)};
}

RM_BOOT_DEVICE_X86 deviceOf(const StoredX86Device& device) {
  return {withHalvesReversed(device.wwpn), addressOf(device.did), device.lun};
}

StoredEfiDevice stored(const RM_BOOT_DEVICE_EFI& device) {
  const auto flags =
      static_cast<uint8_t>(when(!isZero(device.wwpn), kEfiByName) | when(device.did != 0, kEfiByAddress));
  return {withHalvesReversed(device.wwpn), {device.lun[1], device.lun[0]}, storedAddress(device.did), flags};
}

RM_BOOT_DEVICE_EFI deviceOf(const StoredEfiDevice& device) {
  return {withHalvesReversed(device.wwpn), addressOf(device.did), 0, {device.lun[1], device.lun[0]}};
}

uint32_t deviceFlags(const RM_BOOT_PARAMS_X86& params) {
  const auto isSet = [](const RM_BOOT_DEVICE_X86& device) { return device.did != 0 || !isZero(device.wwpn); };
  const uint32_t flags = when(params.devices[0].did != 0, kBootsByAddress) |
                         when(!isZero(params.devices[0].wwpn), kBootsByName) |
                         when(std::ranges::any_of(std::span(params.devices).subspan(1), isSet), kHasExtendedDevices);
  return flags | when(flags != 0, kHasAnyDevice);
}

CodeTable efiSpeedsOf(uint32_t board) {
  return {IsUlmarEnterprise(board) || isUlmarBlade(board) ? kUlmarEfiSpeeds : kOtherEfiSpeeds};
}

bool hasOnlyOneTopology(uint32_t board) { return isBrevikG6(board) || isFennix(board); }

bool hasNoAlpa(uint32_t board) { return hasOnlyOneTopology(board) || isBrevikCnaUsingBoardNum(board); }

bool dravonBoots(uint32_t board) {
  if (!isBrevik(board) || isBrevikFC(board)) return true;
  uint8_t enabled = 0;
  return SC_PerformCommonGetBootConfig(board, enabled) == RM_STATUS_OK && enabled != 0;
}

/// Sets what no region says: the boot switch, and which settings the board lacks. Tells whether it is a Dravon.
bool applyBoard(uint32_t board, const void* wakeup, Entries entries, BootEntry alpa) {
  entries[kBootEnable].value = !allZero(bytesOf(imageAt<RM_WAKEUP_REGION>(wakeup).boot_bios_wd));
  if (hasNoAlpa(board)) entries[alpa].value = RM_BOOT_NOT_APPLICABLE;
  if (!IsDravonUsingBoardNum(board)) return false;
  entries[kBootSpeed].value = entries[kBootTopology].value = RM_BOOT_NOT_APPLICABLE;
  entries[kBootEnable].value = dravonBoots(board);
  return true;
}

void readBasicRecord(const X86Image& image, RM_BOOT_PARAMS_X86& params) {
  const Entries entries = params.entries;
  params.present = 1;
  unpackBits(entries, kX86Options, image.options);
  unpackBits(entries, kX86Flags, image.flags);
  entries[kBootTopology].value = CodeTable{kX86Topologies}.valueOf(image.options & kX86TopologyMask);
  entries[E7].value = CodeTable{kX86E7}.valueOf(image.options & kX86E7Mask);
  if ((image.flags & kHasE11) != 0) entries[E11].value = CodeTable{kX86E11}.valueOf(image.e11Code);
  entries[kBootSpeed].value = CodeTable{kSpeeds}.valueOf(image.speedCode);
  params.devices[0] = deviceOf(image.primary);
}

void readEfiRecord(uint32_t board, const EfiImage& image, RM_BOOT_PARAMS_EFI& params) {
  const Entries entries = params.entries;
  params.present = 1;
  entries[E1].value = (image.options & kEfiE1) != 0;
  entries[E9].value = (image.options & kEfiE9) != 0;
  entries[kBootSpeed].value = efiSpeedsOf(board).valueOf(image.speedCode);
  entries[kBootTopology].value =
      hasOnlyOneTopology(board) ? kOnlyTopology : CodeTable{kEfiTopologies}.valueOf(image.topologyCode);
  const uint32_t high = image.options & kEfiE7High;
  entries[E7].value = CodeTable{kEfiE7}.valueOf(high != 0 ? high : image.options & kEfiE7Low);
  entries[E10].value = image.e10 != 0 ? image.e10 : kDefaultEfiCount;
  entries[E11].value = CodeTable{kEfiE11}.valueOf(image.e11Code);
  entries[E12].value = image.e12;
  for (size_t i = 0; i < RM_BOOT_DEVICES; ++i) params.devices[i] = deviceOf(image.devices[i]);
}

void readOpenBootRecord(const OpenBootImage& image, RM_BOOT_PARAMS_OB& params) {
  const Entries entries = params.entries;
  params.present = 1;
  entries[E1].value = image.e1 != 0;
  entries[kBootSpeed].value = kOpenBootSpeed.valueOf(image.speedCode);
  entries[kBootTopology].value = kOpenBootTopology.valueOf(image.topologyCode);
  entries[kOpenBootAlpa].value = image.alpa;
  entries[E7].value = image.e7;
  entries[E8].value = image.e8 != 0;
  params.wwpn = image.wwpn;
  params.did = addressOf(image.did);
  params.deviceByte = image.deviceByte;
  params.setting = image.setting;
  copyBytes(params.lun, image.lun);
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS BFS_BuildBootStructX86(uint32_t board, const void* region0, const void* region8, const void* region9,
                                 const void* wakeup, RM_BOOT_PARAMS_X86* params) {
  BFS_InitBootStructX86(params);
  params->entries[kBootAlpa].value = imageAt<NvImage>(region0).hardAlpa;
  if (const auto basic = imageAt<X86Image>(region8); basic.signature == kX86Signature) readBasicRecord(basic, *params);
  if (const auto extended = imageAt<ExtendedImage>(region9); extended.signature == kExtendedSignature) {
    for (size_t i = 1; i < RM_BOOT_DEVICES; ++i) params->devices[i] = deviceOf(extended.devices[i - 1]);
  }
  if (hasOnlyOneTopology(board)) params->entries[kBootTopology].value = kOnlyTopology;
  applyBoard(board, wakeup, params->entries, kBootAlpa);
  return RM_STATUS_OK;
}

RM_STATUS BFS_BuildBootStructEFI(uint32_t board, const void* region0, const void* region10, const void* wakeup,
                                 RM_BOOT_PARAMS_EFI* params) {
  BFS_InitBootStructEFI(params);
  const Entries entries = params->entries;
  entries[kBootAlpa].value = imageAt<NvImage>(region0).hardAlpa;
  if (const auto image = imageAt<EfiImage>(region10); image.signature == kEfiSignature) {
    readEfiRecord(board, image, *params);
  }
  if (hasNoAlpa(board) || isBrevik(board)) entries[E12].value = RM_BOOT_NOT_APPLICABLE;
  if (applyBoard(board, wakeup, entries, kBootAlpa)) entries[kBootAlpa].value = RM_BOOT_NOT_APPLICABLE;
  return RM_STATUS_OK;
}

RM_STATUS BFS_BuildBootStructEFI_V2(uint32_t board, const void* region0, const void* region10, const void* wakeup,
                                    RM_BOOT_PARAMS_EFI_V2* params) {
  printEntry(__func__, "\n Board=%u, pRegion0=%p, pRegion10=%p, pWUP=%p, pBootStruct=%p", board, region0, region10,
             wakeup, params);
  BFS_InitBootStructEFI_V2(params);
  return BFS_BuildBootStructEFI(board, region0, region10, wakeup, &params->efi);
}

RM_STATUS BFS_BuildBootStructOB(uint32_t board, const void* region8, const void* wakeup, RM_BOOT_PARAMS_OB* params) {
  BFS_InitBootStructOB(params);
  const Entries entries = params->entries;
  if (const auto image = imageAt<OpenBootImage>(region8); image.signature == kOpenBootSignature) {
    readOpenBootRecord(image, *params);
  }
  if (hasOnlyOneTopology(board)) entries[kBootTopology].value = kOnlyTopology;
  if (applyBoard(board, wakeup, entries, kOpenBootAlpa)) entries[kOpenBootAlpa].value = RM_BOOT_NOT_APPLICABLE;
  return RM_STATUS_OK;
}

RM_STATUS BFS_BuildConfigRegion0(uint32_t board, uint32_t alpa, void* image) {
  NvImage parameters{};
  const RM_STATUS status = BFS_ReadConfigRegion0(board, &parameters);
  if (wasRead(status)) parameters.hardAlpa = static_cast<uint8_t>(alpa);
  deliver(parameters, image);
  return status;
}

RM_STATUS BFS_BuildConfigRegion8_X86(const RM_BOOT_PARAMS_X86* params, void* image) {
  const auto& entries = params->entries;
  X86Image basic{kX86Signature};
  basic.flags = kAlwaysSet | when(entries[kBootAlpa].value != 0, kHasAlpa) | when(entries[E11].value != 0, kHasE11) |
                deviceFlags(*params) | packBits(entries, kX86Flags);
  basic.alpa = static_cast<uint8_t>(entries[kBootAlpa].value);
  basic.options = packBits(entries, kX86Options) | CodeTable{kX86Topologies}.codeOf(entries[kBootTopology].value) |
                  CodeTable{kX86E7}.codeOf(entries[E7].value);
  basic.e11Code = CodeTable{kX86E11}.codeOf(entries[E11].value);
  basic.primary = stored(params->devices[0]);
  basic.speedCode = CodeTable{kSpeeds}.codeOf(entries[kBootSpeed].value);
  return deliver(basic, image);
}

RM_STATUS BFS_BuildConfigRegion9(const RM_BOOT_PARAMS_X86* params, void* image) {
  ExtendedImage extended{kExtendedSignature};
  for (size_t i = 1; i < RM_BOOT_DEVICES; ++i) extended.devices[i - 1] = stored(params->devices[i]);
  return deliver(extended, image);
}

RM_STATUS BFS_BuildConfigRegion10(uint32_t board, const RM_BOOT_PARAMS_EFI* params, void* image) {
  const auto& entries = params->entries;
  EfiImage efi{kEfiSignature};
  for (size_t i = 0; i < RM_BOOT_DEVICES; ++i) efi.devices[i] = stored(params->devices[i]);
  efi.options = when(entries[E1].value != 0, kEfiE1) | when(entries[E9].value == 1, kEfiE9) |
                CodeTable{kEfiE7}.codeOf(entries[E7].value);
  efi.e10 = static_cast<uint16_t>(entries[E10].value);
  efi.e11Code = CodeTable{kEfiE11}.codeOf(entries[E11].value);
  efi.topologyCode = CodeTable{kEfiTopologies}.codeOf(entries[kBootTopology].value);
  efi.e12 = static_cast<uint8_t>(entries[E12].value);
  efi.speedCode = efiSpeedsOf(board).codeOf(entries[kBootSpeed].value);
  return deliver(efi, image);
}

RM_STATUS BFS_BuildConfigRegion8_OB(const RM_BOOT_PARAMS_OB* params, void* image) {
  const auto& entries = params->entries;
  OpenBootImage open{kOpenBootSignature};
  open.flags = when(!isZero(params->wwpn), kHasOpenBootTarget | kBootsByName) |
               when(params->did != 0, kHasOpenBootTarget | kBootsByAddress);
  open.alpa = static_cast<uint8_t>(entries[kOpenBootAlpa].value);
  open.e1 = entries[E1].value != 0;
  open.topologyCode = kOpenBootTopology.codeOf(entries[kBootTopology].value);
  open.setting = static_cast<uint16_t>(params->setting);
  open.e8 = entries[E8].value != 0;
  open.e7 = static_cast<uint8_t>(entries[E7].value);
  open.wwpn = params->wwpn;
  open.deviceByte = static_cast<uint8_t>(params->deviceByte);
  open.did = storedAddress(params->did);
  copyBytes(open.lun, params->lun);
  open.speedCode = kOpenBootSpeed.codeOf(entries[kBootSpeed].value);
  return deliver(open, image);
}

void BFS_SwapLEWwpnParam(HBA_NAME* destination, const HBA_NAME* source) { *destination = withHalvesReversed(*source); }

void BFS_PrintConfigRegion8_X86(const void* /*image*/) {}

void BFS_PrintConfigRegion10(const void* /*image*/) {}

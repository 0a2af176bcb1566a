// The limits of the boot-parameter records, and their validation.
#include "config/boot/records.h"

#include <hbarm/nvme.h>

#include "api/attributes/link_speed.h"
#include "base/text.h"
#include "runtime/log.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/registry/hba_handle.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

constexpr uint8_t BFS_ValidAlpaTable[] = {
    0x00, 0x01, 0x02, 0x04, 0x08, 0x0F, 0x10, 0x17, 0x18, 0x1B, 0x1D, 0x1E, 0x1F, 0x23, 0x25, 0x26, 0x27, 0x29, 0x2A,
    0x2B, 0x2C, 0x2D, 0x2E, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x39, 0x3A, 0x3C, 0x43, 0x45, 0x46, 0x47, 0x49, 0x4A,
    0x4B, 0x4C, 0x4D, 0x4E, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x59, 0x5A, 0x5C, 0x63, 0x65, 0x66, 0x67, 0x69, 0x6A,
    0x6B, 0x6C, 0x6D, 0x6E, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x79, 0x7A, 0x7C, 0x80, 0x81, 0x82, 0x84, 0x88, 0x8F,
    0x90, 0x97, 0x98, 0x9B, 0x9D, 0x9E, 0x9F, 0xA3, 0xA5, 0xA6, 0xA7, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xB1, 0xB2,
    0xB3, 0xB4, 0xB5, 0xB6, 0xB9, 0xBA, 0xBC, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xD1, 0xD2,
    0xD3, 0xD4, 0xD5, 0xD6, 0xD9, 0xDA, 0xDC, 0xE0, 0xE1, 0xE2, 0xE4, 0xE8, 0xEF,
};
static_assert(std::size(BFS_ValidAlpaTable) == 127);

/// The maximum is what a record shows; the agent may set up to `highest`, which for some entries is more.
struct EntryLimits {
  BootEntry entry;
  uint32_t maximum;
  uint32_t highest;
  bool mayNotApply = false;
  uint32_t minimum = 0;
  uint32_t defaultValue = 0;
};

/// For an entry that has a rule of its own, or none.
constexpr uint32_t kAnyValue = 0xFFFFFFFF;
constexpr uint32_t kHighestTopology = 3;
constexpr uint32_t kHighestAlpa = 0xEF;

constexpr EntryLimits kCommonLimits[] = {
    {kBootEnable, 1, 1}, {E1, 1, 1}, {kBootSpeed, 8, kAnyValue}, {kBootTopology, kHighestTopology, kAnyValue}};

constexpr EntryLimits kX86Limits[] = {
    {E6, 1, 1},  {E7, 3, 3},  {kBootAlpa, kHighestAlpa, kAnyValue}, {E9, 1, 1}, {E10, 1, 1}, {E11, 3, 3},
    {E12, 1, 1}, {E13, 1, 1},
};

constexpr EntryLimits kEfiLimits[] = {
    {.entry = E6, .maximum = 1, .highest = 1, .mayNotApply = true},
    {E7, 2, 4},
    {kBootAlpa, kHighestAlpa, kAnyValue},
    {E9, 1, kAnyValue},
    {.entry = E10, .maximum = 4096, .highest = 4096, .minimum = 1, .defaultValue = kDefaultEfiCount},
    {E11, 3, 3},
    {.entry = E12, .maximum = 255, .highest = 255, .mayNotApply = true},
};

constexpr EntryLimits kOpenBootLimits[] = {{kOpenBootAlpa, kHighestAlpa, kAnyValue}, {E7, 3, 3}, {E8, 1, 1}};

using Limits = std::span<const EntryLimits>;

template <class Record>
void initialise(Record& record, Limits own) {
  record = {};
  for (const Limits limits : {Limits(kCommonLimits), own}) {
    for (const EntryLimits& row : limits) record.entries[row.entry] = {0, row.defaultValue, row.minimum, row.maximum};
  }
}

bool withinLimits(std::span<const RM_BOOT_PARAM> entries, Limits own) {
  const auto holds = [entries](const EntryLimits& row) {
    const uint32_t value = entries[row.entry].value;
    return (value >= row.minimum && value <= row.highest) || (row.mayNotApply && value == RM_BOOT_NOT_APPLICABLE);
  };
  return std::ranges::all_of(kCommonLimits, holds) && std::ranges::all_of(own, holds);
}

bool isValidAddress(uint32_t did) { return isValidAlpa(did & 0xFF); }

bool isValidLink(HBA_NAME wwpn, std::span<const RM_BOOT_PARAM> entries, BootEntry alpa) {
  // A board without an AL_PA leaves its link to the firmware.
  if (entries[alpa].value == RM_BOOT_NOT_APPLICABLE) return true;
  if (!isValidAlpa(entries[alpa].value)) return false;

  uint8_t speedIsForced = 0;
  getForcedLinkSpeedSupport(wwpn, &speedIsForced);
  if (speedIsForced == 0 &&
      ValidateLinkSpeed(GetSupportedLinkSpeedv2(wwpn), entries[kBootSpeed].value) != RM_STATUS_OK) {
    return false;
  }
  return entries[kBootTopology].value <= kHighestTopology;
}

bool isValidNvmeDevice(const RM_NVME_BOOT_DEVICE& device) {
  char terminated[sizeof device.SubNQN + 1];
  copyText(terminated, textOf(device.SubNQN));
  return CRM_ValidateNQN(terminated) == RM_STATUS_OK;
}

RM_STATUS verdict(bool valid) { return valid ? RM_STATUS_OK : RM_STATUS_ERROR_INVALID_VALUE; }

}  // namespace

bool isValidAlpa(uint32_t value) { return std::ranges::count(BFS_ValidAlpaTable, value) != 0; }

uint32_t GetSupportedLinkSpeedv2(HBA_NAME wwpn) {
  const HbaHandle hba(wwpn);
  if (!hba) return kUnknownSpeeds;
  traceLine(LogBit::Locks, "GetSupportedLinkSpeedv2: calling acquireHbaSemaphore: ");
  const PortLock lock(wwpn);
  if (!lock) {
    traceLine(LogBit::Locks, "GetSupportedLinkSpeedv2: ERROR: could not acquire semaphore: ");
    return kUnknownSpeeds;
  }

  HBA_PORTATTRIBUTES port{};
  const HBA_STATUS status = readPortAttributes(hba.get(), port);
  traceLine(LogBit::Locks, "GetSupportedLinkSpeedv2: calling releaseHbaSemaphore: ");
  const bool usable = status == HBA_STATUS_OK || (status == HBA_STATUS_ERROR_STALE_DATA && !isZero(port.PortWWN));
  return usable ? port.PortSupportedSpeed : kUnknownSpeeds;
}

RM_STATUS ValidateLinkSpeed(uint32_t supported, uint32_t speed) {
  constexpr uint32_t kAssumedUpTo = 16;
  constexpr struct {
    uint32_t speed, bit;
  } kSpeeds[] = {{1, 0x1},   {2, 0x2},   {4, 0x8},     {8, 0x10},   {16, 0x20},
                 {32, 0x40}, {64, 0x80}, {128, 0x100}, {256, 0x200}};

  const bool inSet = speed == 0 || std::ranges::any_of(kSpeeds, [&](const auto& row) {
                       return row.speed == speed && (supported & row.bit) != 0;
                     });
  if (supported == kUnknownSpeeds) return inSet && speed <= kAssumedUpTo ? RM_STATUS_OK : RM_STATUS_ERROR;
  return verdict(inSet);
}

void printEntry(const char* function, const char* format, ...) {
  if (!logging(LogBit::Entry)) return;
  char arguments[256];
  va_list values;
  va_start(values, format);
  std::vsnprintf(arguments, sizeof arguments, format, values);
  va_end(values);
  rm_printf("\n\nEPT: %s: %s", function, arguments);
}

}  // namespace hbarm

using namespace hbarm;

void BFS_InitBootStructX86(RM_BOOT_PARAMS_X86* params) { initialise(*params, kX86Limits); }

void BFS_InitBootStructEFI(RM_BOOT_PARAMS_EFI* params) { initialise(*params, kEfiLimits); }

void BFS_InitBootStructEFI_V2(RM_BOOT_PARAMS_EFI_V2* params) {
  printEntry(__func__, "\n pBootStruct=%p", params);
  *params = {};
  BFS_InitBootStructEFI(&params->efi);
}

void BFS_InitBootStructOB(RM_BOOT_PARAMS_OB* params) { initialise(*params, kOpenBootLimits); }

RM_STATUS BFS_ValidateBootParamsX86(HBA_NAME wwpn, const RM_BOOT_PARAMS_X86* params) {
  const auto isValid = [](const RM_BOOT_DEVICE_X86& device) {
    return device.lun <= 0xFF && isValidAddress(device.did);
  };
  return verdict(withinLimits(params->entries, kX86Limits) && std::ranges::all_of(params->devices, isValid) &&
                 isValidLink(wwpn, params->entries, kBootAlpa));
}

RM_STATUS BFS_ValidateBootParamsEFI(HBA_NAME wwpn, const RM_BOOT_PARAMS_EFI* params) {
  return verdict(withinLimits(params->entries, kEfiLimits) &&
                 std::ranges::all_of(params->devices, isValidAddress, &RM_BOOT_DEVICE_EFI::did) &&
                 isValidLink(wwpn, params->entries, kBootAlpa));
}

RM_STATUS BFS_ValidateBootParamsEFI_V2(HBA_NAME wwpn, const RM_BOOT_PARAMS_EFI_V2* params) {
  if (logging(LogBit::Entry)) rm_printf("\n\nEPT: BFS_ValidateBootParamsEFI_V2:");
  const EFI_NVME_STRUCT& nvme = params->nvme;
  if (nvme.NVME_Enable > 1 && nvme.NVME_Enable != RM_BOOT_NOT_APPLICABLE) return RM_STATUS_ERROR_INVALID_VALUE;
  if (!std::ranges::all_of(nvme.devices, isValidNvmeDevice)) return RM_STATUS_ERROR_INVALID_VALUE;
  return BFS_ValidateBootParamsEFI(wwpn, &params->efi);
}

RM_STATUS BFS_ValidateBootParamsOB(HBA_NAME wwpn, const RM_BOOT_PARAMS_OB* params) {
  return verdict(withinLimits(params->entries, kOpenBootLimits) && isValidAddress(params->did) &&
                 params->setting <= 0xFFFF && isValidLink(wwpn, params->entries, kOpenBootAlpa));
}

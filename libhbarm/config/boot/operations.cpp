// Reading and writing a port's boot settings. No lock is taken here: SetBootBiosState takes the port's own.
#include "adapter/mailbox/commands.h"
#include "adapter/sli/commands.h"
#include "config/boot/board_class.h"
#include "config/boot/images.h"
#include "config/boot/records.h"

namespace hbarm {
namespace {

/// The entries that the x86 BIOS and the EFI driver each keep a copy of.
constexpr BootEntry kSharedEntries[] = {E1, kBootSpeed, kBootTopology, kBootAlpa, E11};

/// The start of every operation. Without a record, `withoutRecord` runs in its place and needs no feature.
template <class Params, class Operation>
RM_STATUS admit(uint32_t board, Params* params, RM_STATUS (*withoutRecord)(uint32_t), Operation operation) {
  if (IsTargetModeUsingBoardNum(board) != 0) return RM_STATUS_ERROR_TARGET_MODE;
  if (params == nullptr) return withoutRecord(board);
  if (boardLacksFeature(board, Feature::BootFromSan)) {
    return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  }
  return operation(board, *params);
}

struct RegionRead {
  RM_STATUS (*read)(uint32_t board, void* image);
  void* image;
};

RM_STATUS readRegions(uint32_t board, std::initializer_list<RegionRead> reads) {
  for (const RegionRead& region : reads) {
    if (const RM_STATUS status = region.read(board, region.image); !wasRead(status)) return status;
  }
  return RM_STATUS_OK;
}

struct EfiImages {
  RM_STATUS read(uint32_t board) {
    return readRegions(board,
                       {{BFS_ReadConfigRegion0, &nv}, {BFS_ReadConfigRegion10, &efi}, {BFS_ReadWakeupParams, &wakeup}});
  }

  NvImage nv{};
  EfiImage efi{};
  RM_WAKEUP_REGION wakeup{};
};

/// E6 of the EFI record is no part of the region: the firmware keeps it, on every board but these.
bool lacksEfiOption(uint32_t board) {
  return boardHasFeature(board, Feature::UlmarEnterprise) || boardHasFeature(board, Feature::UlmarBlade);
}

RM_STATUS readEfiOption(uint32_t board, RM_BOOT_PARAMS_EFI& params) {
  constexpr size_t kOptionAt = 3;
  constexpr uint8_t kOptionBit = 0x20;
  if (lacksEfiOption(board)) {
    params.entries[E6].value = RM_BOOT_NOT_APPLICABLE;
    return RM_STATUS_OK;
  }
  Config4Reply config{};
  if (const RM_STATUS status = ReadConfig4(board, config)) return status;
  params.entries[E6].value = (config[kOptionAt] & kOptionBit) != 0;
  return RM_STATUS_OK;
}

RM_STATUS writeEfiOption(uint32_t board, const RM_BOOT_PARAMS_EFI& params) {
  if (lacksEfiOption(board)) return RM_STATUS_OK;
  const uint32_t option = params.entries[E6].value != 0;
  return SC_CommonSetFeature(board, SliFeature::EfiBootOption, bytesOf(option));
}

RM_STATUS readX86(uint32_t board, RM_BOOT_PARAMS_X86& params) {
  NvImage nv{};
  X86Image basic{};
  ExtendedImage extended{};
  RM_WAKEUP_REGION wakeup{};
  const RM_STATUS status = readRegions(board, {{BFS_ReadConfigRegion0, &nv},
                                               {BFS_ReadConfigRegion8_X86, &basic},
                                               {BFS_ReadConfigRegion9, &extended},
                                               {BFS_ReadWakeupParams, &wakeup}});
  return status != RM_STATUS_OK ? status : BFS_BuildBootStructX86(board, &nv, &basic, &extended, &wakeup, &params);
}

RM_STATUS readEfi(uint32_t board, RM_BOOT_PARAMS_EFI& params) {
  EfiImages images;
  if (const RM_STATUS status = images.read(board)) return status;
  BFS_BuildBootStructEFI(board, &images.nv, &images.efi, &images.wakeup, &params);
  return readEfiOption(board, params);
}

RM_STATUS readEfiV2(uint32_t board, RM_BOOT_PARAMS_EFI_V2& params) {
  EfiImages images;
  if (const RM_STATUS status = images.read(board)) return status;
  BFS_BuildBootStructEFI_V2(board, &images.nv, &images.efi, &images.wakeup, &params);
  // This form of the call does without the option when it cannot be read.
  readEfiOption(board, params.efi);

  if (!boardHasFeature(board, Feature::NvmeBootFromSan)) {
    params.nvme.NVME_Enable = RM_BOOT_NOT_APPLICABLE;
    return RM_STATUS_OK;
  }
  EFI_NVME_STRUCT object;
  if (const RM_STATUS status = BFS_ReadEfiNvmeStruct(board, &object)) return status;
  return BFS_UpdateBootStructEFI(board, &object, &params.nvme);
}

RM_STATUS readOpenBoot(uint32_t board, RM_BOOT_PARAMS_OB& params) {
  OpenBootImage image{};
  RM_WAKEUP_REGION wakeup{};
  const RM_STATUS status = readRegions(board, {{BFS_ReadConfigRegion8_OB, &image}, {BFS_ReadWakeupParams, &wakeup}});
  return status != RM_STATUS_OK ? status : BFS_BuildBootStructOB(board, &image, &wakeup, &params);
}

RM_STATUS writeAlpa(uint32_t board, uint32_t alpa) {
  NvImage nv{};
  const RM_STATUS status = BFS_BuildConfigRegion0(board, alpa, &nv);
  if (!wasRead(status)) return status;
  if (status == RM_STATUS_ERROR_REGION_NOT_INITIALIZED) {
    // Should the rebuild fail, so will the write.
    BFS_ReconstructRegion(board, RM_REGION_NV_PARMS, sizeof nv);
    BFS_InitConfigRegion0Data(board, &nv);
    nv.hardAlpa = static_cast<uint8_t>(alpa);
  }
  return BFS_WriteConfigRegion0(board, &nv);
}

RM_STATUS writeRegions(uint32_t board, const RM_BOOT_PARAMS_X86& params) {
  if (const RM_STATUS status = writeAlpa(board, params.entries[kBootAlpa].value)) return status;
  X86Image basic;
  ExtendedImage extended;
  BFS_BuildConfigRegion8_X86(&params, &basic);
  BFS_BuildConfigRegion9(&params, &extended);
  if (const RM_STATUS status = BFS_WriteConfigRegion8_X86(board, &basic)) return status;
  return BFS_WriteConfigRegion9(board, &extended);
}

RM_STATUS writeRegions(uint32_t board, const RM_BOOT_PARAMS_EFI& params) {
  if (const RM_STATUS status = writeAlpa(board, params.entries[kBootAlpa].value)) return status;
  EfiImage image;
  BFS_BuildConfigRegion10(board, &params, &image);
  return BFS_WriteConfigRegion10(board, &image);
}

template <class Params>
RM_STATUS switchBoot(uint32_t board, const Params& params) {
  return BFS_UpdateWakeupParams(board, params.entries[kBootEnable].value);
}

RM_STATUS syncResult(bool inStep) { return inStep ? RM_STATUS_OK : RM_STATUS_ERROR_BOOT_CONFIG_SYNC; }

bool copyToEfi(uint32_t board, const RM_BOOT_PARAMS_X86& x86) {
  RM_BOOT_PARAMS_EFI efi;
  if (CRM_GetBootParamsEFI(board, &efi) != RM_STATUS_OK) return false;
  for (const BootEntry entry : kSharedEntries) efi.entries[entry] = x86.entries[entry];
  for (size_t i = 0; i < RM_BOOT_DEVICES; ++i) {
    efi.devices[i].wwpn = x86.devices[i].wwpn;
    ByteWriter(efi.devices[i].lun).le64(x86.devices[i].lun);
  }
  return writeRegions(board, efi) == RM_STATUS_OK && switchBoot(board, efi) == RM_STATUS_OK;
}

bool copyToX86(uint32_t board, const RM_BOOT_PARAMS_EFI& efi) {
  RM_BOOT_PARAMS_X86 x86;
  if (CRM_GetBootParamsX86(board, &x86) != RM_STATUS_OK) return false;
  for (const BootEntry entry : kSharedEntries) x86.entries[entry] = efi.entries[entry];
  for (size_t i = 0; i < RM_BOOT_DEVICES; ++i) {
    x86.devices[i] = {efi.devices[i].wwpn, efi.devices[i].did, efi.devices[i].lun[0]};
  }
  return writeRegions(board, x86) == RM_STATUS_OK;
}

RM_STATUS writeX86(uint32_t board, const RM_BOOT_PARAMS_X86& params) {
  if (const RM_STATUS status = writeRegions(board, params)) return status;
  if (IsTrosk(board)) return RM_STATUS_OK;
  if (const RM_STATUS status = switchBoot(board, params)) return status;
  return syncResult(copyToEfi(board, params));
}

/// `nvme` is null when there are no NVMe devices to write.
RM_STATUS writeEfiAndNvme(uint32_t board, const RM_BOOT_PARAMS_EFI& params, const EFI_NVME_STRUCT* nvme) {
  if (const RM_STATUS status = writeRegions(board, params)) return status;
  // A failure here is made good, or reported, by the last step.
  switchBoot(board, params);
  if (const RM_STATUS status = writeEfiOption(board, params)) return status;
  if (!copyToX86(board, params) || IsTrosk(board)) return RM_STATUS_ERROR_BOOT_CONFIG_SYNC;

  if (nvme != nullptr) {
    EFI_NVME_STRUCT object;
    BFS_BuildEfiNvmeStruct(board, nvme, &object);
    if (const RM_STATUS status = BFS_WriteEfiNvmeStruct(board, &object)) return status;
  }
  return syncResult(switchBoot(board, params) == RM_STATUS_OK);
}

RM_STATUS writeEfi(uint32_t board, const RM_BOOT_PARAMS_EFI& params) { return writeEfiAndNvme(board, params, nullptr); }

RM_STATUS writeEfiV2(uint32_t board, const RM_BOOT_PARAMS_EFI_V2& params) {
  return writeEfiAndNvme(board, params.efi, boardHasFeature(board, Feature::NvmeBootFromSan) ? &params.nvme : nullptr);
}

RM_STATUS writeOpenBoot(uint32_t board, const RM_BOOT_PARAMS_OB& params) {
  OpenBootImage image;
  BFS_BuildConfigRegion8_OB(&params, &image);
  if (const RM_STATUS status = BFS_WriteConfigRegion8_OB(board, &image)) return status;
  return switchBoot(board, params);
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_GetBootParamsX86(uint32_t board, RM_BOOT_PARAMS_X86* params) {
  return admit(board, params, XLRM_GetBootParamsX86Raw, readX86);
}

RM_STATUS CRM_GetBootParamsEFI(uint32_t board, RM_BOOT_PARAMS_EFI* params) {
  return admit(board, params, XLRM_GetBootParamsEFIRaw, readEfi);
}

RM_STATUS CRM_GetBootParamsEFI_V2(uint32_t board, RM_BOOT_PARAMS_EFI_V2* params) {
  printEntry(__func__, "Board=%u, pBootStruct=%p", board, params);
  return admit(board, params, XLRM_GetBootParamsEFIRaw_V2, readEfiV2);
}

RM_STATUS CRM_GetBootParamsOB(uint32_t board, RM_BOOT_PARAMS_OB* params) {
  return admit(board, params, XLRM_GetBootParamsOBRaw, readOpenBoot);
}

RM_STATUS CRM_SetBootParamsX86(uint32_t board, const RM_BOOT_PARAMS_X86* params) {
  return admit(board, params, XLRM_SetBootParamsX86Init, writeX86);
}

RM_STATUS CRM_SetBootParamsEFI(uint32_t board, const RM_BOOT_PARAMS_EFI* params) {
  return admit(board, params, XLRM_SetBootParamsEFIInit, writeEfi);
}

RM_STATUS CRM_SetBootParamsEFI_V2(uint32_t board, const RM_BOOT_PARAMS_EFI_V2* params) {
  printEntry(__func__, "Board=%u, pBootStruct=%p", board, params);
  return admit(board, params, XLRM_SetBootParamsEFIInit_V2, writeEfiV2);
}

RM_STATUS CRM_SetBootParamsOB(uint32_t board, const RM_BOOT_PARAMS_OB* params) {
  return admit(board, params, XLRM_SetBootParamsOBInit, writeOpenBoot);
}

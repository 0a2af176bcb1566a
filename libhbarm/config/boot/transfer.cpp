// Boot-parameter records in the other byte order, for a peer.
#include "base/bytes.h"
#include "config/boot/records.h"

namespace hbarm {
namespace {

void swapFront(uint32_t& present, std::span<RM_BOOT_PARAM> entries) {
  present = swap32(present);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i != E4 && i != E5) BFS_SwapHbaParam(&entries[i], &entries[i]);
  }
}

/// Goes through a copy, because a record in a message need not be aligned.
template <class Params>
RM_STATUS transfer(void* destination, const void* source, bool swap, void (*convert)(Params*, const Params*)) {
  auto record = ByteReader(bytesAt(source, sizeof(Params))).read<Params>();
  if (swap) convert(&record, &record);
  copyBytes(mutableBytesAt(destination, sizeof record), bytesOf(record));
  return RM_STATUS_OK;
}

template <class EfiParams>
RM_STATUS transferByType(void* destination, const void* source, uint32_t type, uint32_t swap,
                         void (*convertEfi)(EfiParams*, const EfiParams*)) {
  if (swap > 1) return RM_STATUS_ERROR_ARG;
  switch (type) {
    case RM_BOOT_TYPE_X86: return transfer(destination, source, swap == 1, BFS_XfrBootParamsX86);
    case RM_BOOT_TYPE_EFI: return transfer(destination, source, swap == 1, convertEfi);
    case RM_BOOT_TYPE_OB: return transfer(destination, source, swap == 1, BFS_XfrBootParamsOB);
    default: return RM_STATUS_ERROR_ARG;
  }
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

void BFS_SwapHbaParam(RM_BOOT_PARAM* destination, const RM_BOOT_PARAM* source) {
  *destination = *source;
  swapWords(mutableBytesOf(*destination));
}

void BFS_XfrBootParamsX86(RM_BOOT_PARAMS_X86* destination, const RM_BOOT_PARAMS_X86* source) {
  *destination = *source;
  swapFront(destination->present, destination->entries);
  for (RM_BOOT_DEVICE_X86& device : destination->devices) {
    device.did = swap32(device.did);
    device.lun = swap32(device.lun);
  }
}

void BFS_XfrBootParamsEFI(RM_BOOT_PARAMS_EFI* destination, const RM_BOOT_PARAMS_EFI* source) {
  *destination = *source;
  swapFront(destination->present, destination->entries);
  for (RM_BOOT_DEVICE_EFI& device : destination->devices) {
    device.did = swap32(device.did);
    std::ranges::reverse(device.lun);
  }
}

void BFS_XfrBootParamsEFI_V2(RM_BOOT_PARAMS_EFI_V2* destination, const RM_BOOT_PARAMS_EFI_V2* source) {
  printEntry(__func__, "\n pDst=%p, pSrc=%p", destination, source);
  *destination = *source;
  BFS_XfrBootParamsEFI(&destination->efi, &destination->efi);
  destination->efi.reserved = swap32(destination->efi.reserved);

  EFI_NVME_STRUCT& nvme = destination->nvme;
  swapWords(nvme.signature);
  nvme.version = swap32(nvme.version);
  nvme.NVME_Enable = swap32(nvme.NVME_Enable);
  nvme.NvmeObjectRegionEndSig = swap16(nvme.NvmeObjectRegionEndSig);
  for (RM_NVME_BOOT_DEVICE& device : nvme.devices) {
    device.NVME_DeviceId = swap32(device.NVME_DeviceId);
    device.reserved0 = swap16(device.reserved0);
    device.NameSpaceID = swap32(device.NameSpaceID);
    device.reserved1 = swap32(device.reserved1);
  }
}

void BFS_XfrBootParamsOB(RM_BOOT_PARAMS_OB* destination, const RM_BOOT_PARAMS_OB* source) {
  *destination = *source;
  swapFront(destination->present, destination->entries);
  for (uint32_t* word : {&destination->did, &destination->deviceByte, &destination->setting}) *word = swap32(*word);
  std::ranges::reverse(destination->lun);
}

RM_STATUS BFS_XfrBootParams(void* destination, const void* source, uint32_t type, uint32_t swap) {
  return transferByType(destination, source, type, swap, BFS_XfrBootParamsEFI);
}

RM_STATUS BFS_XfrBootParams_V2(void* destination, const void* source, uint32_t type, uint32_t swap) {
  printEntry(__func__, "\n pDst=%p, pSrc=%p, Type=%u, SwapFlag=%u", destination, source, type, swap);
  return transferByType(destination, source, type, swap, BFS_XfrBootParamsEFI_V2);
}

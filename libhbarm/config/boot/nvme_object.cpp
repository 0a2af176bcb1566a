// The flash object that holds a port's NVMe boot devices.
#include <hbarm/library.h>

#include "adapter/port_names.h"
#include "adapter/sli/flash_objects.h"
#include "config/boot/images.h"
#include "config/boot/records.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

RM_STATUS convert(const char* function, uint32_t board, const EFI_NVME_STRUCT* source, EFI_NVME_STRUCT* destination) {
  printEntry(function, "\n Board=%u, pSrcNvmeStruct=%p, pDstNvmeStruct=%p", board, source, destination);
  *destination = *source;
  if (gHostEndian != 0) return RM_STATUS_OK;
  for (RM_NVME_BOOT_DEVICE& device : destination->devices) {
    device.NVME_WWPN = withHalvesReversed(device.NVME_WWPN);
    device.NVME_WWNN = withHalvesReversed(device.NVME_WWNN);
  }
  return RM_STATUS_OK;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS BFS_ReadEfiNvmeStruct(uint32_t board, EFI_NVME_STRUCT* object) {
  printEntry(__func__, "\n Board=%u, pEfiNvmeParams=%p", board, object);
  *object = {};
  uint32_t size = 0;
  RM_STATUS status = SLI_CFG_GetObjectSize(board, kNvmeBootObject, size);
  if (status == RM_STATUS_ERROR_INVALID_HANDLE) {
    status = BFS_InitNVMeBootParamsEFI(board);
    if (status == RM_STATUS_OK) status = SLI_CFG_GetObjectSize(board, kNvmeBootObject, size);
  }
  return status != RM_STATUS_OK ? status : SLI_CFG_ReadObject(board, kNvmeBootObject, mutableBytesOf(*object), size);
}

RM_STATUS BFS_WriteEfiNvmeStruct(uint32_t board, const EFI_NVME_STRUCT* object) {
  printEntry(__func__, "Board=%u, pEfiNvmeParams=%p", board, object);
  uint32_t written = 0;
  return SLI_CFG_WriteObject(board, kNvmeBootObject, bytesOf(*object), written);
}

RM_STATUS BFS_InitNVMeBootParamsEFI(uint32_t board) {
  printEntry(__func__, "Board=%u", board);
  const EFI_NVME_STRUCT fresh{{'N', 'V', 'M', 'E'}};
  const RM_STATUS status = BFS_WriteEfiNvmeStruct(board, &fresh);
  traceText(LogBit::Commands, "[BFS_InitNVMeBootParamsEFI]: BFS_WriteNVMeBootParamsEFI Board %d Status %d\n", board,
            status);
  return status;
}

RM_STATUS BFS_UpdateBootStructEFI(uint32_t board, const EFI_NVME_STRUCT* object, EFI_NVME_STRUCT* part) {
  return convert(__func__, board, object, part);
}

RM_STATUS BFS_BuildEfiNvmeStruct(uint32_t board, const EFI_NVME_STRUCT* part, EFI_NVME_STRUCT* object) {
  return convert(__func__, board, part, object);
}

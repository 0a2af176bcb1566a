// Writing the factory's boot settings.
#include "adapter/sli/flash_objects.h"
#include "config/boot/board_class.h"
#include "config/boot/images.h"
#include "config/boot/records.h"
#include "runtime/options.h"

namespace hbarm {
namespace {

RM_STATUS rebuildIfAsked(uint32_t board, uint32_t region, uint32_t size) {
  return debugging(DebugBit::RebuildBootRegions) ? BFS_ReconstructRegion(board, region, size) : RM_STATUS_OK;
}

bool isBoundToOneTopology(uint32_t board) {
  return boardHasFeature(board, Feature::BrevikG6) || boardHasFeature(board, Feature::Fennix);
}

RM_STATUS writeDefaultNvParms(uint32_t board) {
  NvImage nv;
  BFS_InitConfigRegion0Data(board, &nv);
  return BFS_WriteConfigRegion0(board, &nv);
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS XLRM_SetBootParamsX86Init(uint32_t board) {
  X86Image basic{kX86Signature};
  const ExtendedImage extended{kExtendedSignature};
  if (const RM_STATUS status = rebuildIfAsked(board, RM_REGION_BOOT, sizeof basic)) return status;
  if (const RM_STATUS status = rebuildIfAsked(board, RM_REGION_BOOT_EXTENDED, sizeof extended)) return status;
  if (isBoundToOneTopology(board)) basic.options = CodeTable{kX86Topologies}.codeOf(kOnlyTopology);

  if (const RM_STATUS status = writeDefaultNvParms(board)) return status;
  if (const RM_STATUS status = BFS_WriteConfigRegion8_X86(board, &basic)) return status;
  return BFS_WriteConfigRegion9(board, &extended);
}

RM_STATUS XLRM_SetBootParamsEFIInit(uint32_t board) {
  EfiImage image{};
  if (const RM_STATUS status = rebuildIfAsked(board, RM_REGION_BOOT_EFI, sizeof image)) return status;
  std::ranges::fill(mutableBytesOf(image), Options.FILLBYTE);
  image.signature = kEfiSignature;
  if (isBoundToOneTopology(board)) image.topologyCode = CodeTable{kEfiTopologies}.codeOf(kOnlyTopology);

  if (const RM_STATUS status = writeDefaultNvParms(board)) return status;
  return BFS_WriteConfigRegion10(board, &image);
}

RM_STATUS XLRM_SetBootParamsEFIInit_V2(uint32_t board) {
  printEntry(__func__, "Board=%u", board);
  if (boardHasFeature(board, Feature::NvmeBootFromSan)) {
    if (const RM_STATUS status = SLI_CFG_DeleteObject(board, kNvmeBootObject)) return status;
    if (const RM_STATUS status = BFS_InitNVMeBootParamsEFI(board)) return status;
  }
  return XLRM_SetBootParamsEFIInit(board);
}

RM_STATUS XLRM_SetBootParamsOBInit(uint32_t board) {
  OpenBootImage image{kOpenBootSignature};
  if (const RM_STATUS status = rebuildIfAsked(board, RM_REGION_BOOT, sizeof image)) return status;
  if (isBoundToOneTopology(board)) image.topologyCode = CodeTable{kOpenBootTopologies}.codeOf(kOnlyTopology);
  return BFS_WriteConfigRegion8_OB(board, &image);
}

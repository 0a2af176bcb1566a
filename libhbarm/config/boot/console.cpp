// Raw boot regions, adapter memory and transceiver data on the console.
#include <hbarm/inspection.h>
#include <hbarm/transceiver.h>

#include "adapter/mailbox/regions.h"
#include "config/boot/board_class.h"
#include "config/boot/images.h"
#include "config/boot/records.h"
#include "config/boot/senders.h"
#include "runtime/log.h"
#include "runtime/tracing/hex_dump.h"

namespace hbarm {
namespace {

constexpr uint32_t kMostBytes = 1024;

using RegionBuffer = std::array<uint8_t, kMostBytes>;

void printWordsAndText(const void* data, uint32_t size) {
  DumpWords(data, size / 4);
  DumpBytesAscii(data, size);
}

struct BootRegion {
  uint32_t number;
  uint32_t size;
  RM_STATUS (*read)(uint32_t board, void* image);
  bool onDravon = true;
};

constexpr BootRegion kNvParms{RM_REGION_NV_PARMS, RM_NV_PARMS_SIZE, BFS_ReadConfigRegion0, false};
constexpr BootRegion kWakeup{RM_REGION_WAKEUP, RM_REGION_WAKEUP_SIZE, BFS_ReadWakeupParams, false};
constexpr BootRegion kX86{RM_REGION_BOOT, RM_REGION_BOOT_X86_SIZE, BFS_ReadConfigRegion8_X86};
constexpr BootRegion kOpenBoot{RM_REGION_BOOT, RM_REGION_BOOT_OB_SIZE, BFS_ReadConfigRegion8_OB};
constexpr BootRegion kExtended{RM_REGION_BOOT_EXTENDED, RM_REGION_BOOT_EXTENDED_SIZE, BFS_ReadConfigRegion9};
constexpr BootRegion kEfi{RM_REGION_BOOT_EFI, RM_REGION_BOOT_EFI_SIZE, BFS_ReadConfigRegion10};

/// The status of the last read.
RM_STATUS printBootRegions(uint32_t board, std::initializer_list<BootRegion> regions) {
  const bool dravon = IsDravonUsingBoardNum(board);
  RM_STATUS status = RM_STATUS_OK;
  for (const BootRegion& region : regions) {
    if (dravon && !region.onDravon) continue;
    RegionBuffer image{};
    status = region.read(board, image.data());
    if (!wasRead(status)) break;
    if (status != RM_STATUS_OK) continue;
    rm_printf("\n\nRegion %d Dump:", region.number);
    DumpWords(image.data(), region.size / 4);
    if (region.number != RM_REGION_WAKEUP) DumpBytesAscii(image.data(), region.size);
  }
  return status;
}

/// By value, because the fields of an NVMe boot device are not aligned.
template <class Field>
void printWordField(const char* name, Field field) {
  rm_printf("\n\nDump %s:", name);
  DumpWords(&field, sizeof field / 4);
}

template <class Field>
void printTextField(const char* name, const Field& field) {
  rm_printf("\n\nDump %s:", name);
  DumpBytesAscii(&field, sizeof field);
}

void printNvmeObject(const EFI_NVME_STRUCT& object) {
  rm_printf("\n\nEFI_NVME_STRUCT dump:");
  printTextField("signature", object.signature);
  printWordField("version", object.version);
  printWordField("NVME_Enable", object.NVME_Enable);
  rm_printf("\n\nDump NvmeObjectRegionEndSig:");
  DumpBytes(&object.NvmeObjectRegionEndSig, sizeof object.NvmeObjectRegionEndSig);
  for (uint32_t i = 0; i < RM_BOOT_DEVICES; ++i) {
    const RM_NVME_BOOT_DEVICE& device = object.devices[i];
    rm_printf("\n\nEFI NVMe Boot Device: %d", i);
    printWordField("NameSpaceID", device.NameSpaceID);
    printWordField("NVME_DeviceId", device.NVME_DeviceId);
    printWordField("NVME_WWPN", device.NVME_WWPN);
    printWordField("NVME_WWNN", device.NVME_WWNN);
    printTextField("HostNQN", device.HostNQN);
    printTextField("SubNQN", device.SubNQN);
    printTextField("UUID", device.UUID);
  }
}

RM_STATUS inspectMemory(uint32_t board, uint32_t address, uint32_t words) {
  using namespace region_mailbox;
  constexpr uint32_t kWordsInMailbox = (sizeof(RM_MAILBOX) - kDataAt) / 4;
  RM_MAILBOX reply;
  if (const RM_STATUS status = statusOfRegionMailbox(readAdapterMemory(board, address, words, reply), reply)) {
    return status;
  }
  rm_printf("\n\nDump:");
  DumpWords(reply.data() + kDataAt, std::min(reply.u32(kCountAt), kWordsInMailbox));
  return RM_STATUS_OK;
}

RM_STATUS inspectRegion(uint32_t board, uint32_t region, uint32_t size) {
  RegionBuffer contents{};
  if (BFS_ReadConfigRegion(board, region, size, &size, contents.data()) != RM_STATUS_OK) return RM_STATUS_ERROR;
  const bool holdsNames = region == RM_REGION_NV_PARMS || region == RM_REGION_IEEE_ADDRESS;
  NvImage nv{};
  const bool showsNvParms = holdsNames && BFS_ReadNvParms(board, &nv) == RM_STATUS_OK;

  rm_printf("\n\nDump:");
  if (holdsNames) rm_printf("\n\nDUMP Type 2:");
  printWordsAndText(contents.data(), size);
  if (showsNvParms) {
    rm_printf("\n\nREAD_NV_PARMS:");
    DumpWords(&nv, sizeof nv / 4);
    DumpBytes(&nv, sizeof nv);
  }
  return RM_STATUS_OK;
}

void printSummary(const RM_LMSD_SUMMARY& module) {
  if (module.pageA0Valid != 0) {
    rm_printf("\n Identifier:    %xh", module.Identifier);
    rm_printf("\n ExtIdentifier: %xh", module.ExtIdentifier);
    rm_printf("\n Connector:     %xh", module.Connector);
    rm_printf("\n Wavelength:    %d nm", module.Wavelength);
  }
  if (module.diagValid != 0) {
    rm_printf("\n Temperature:   %6.2f C", module.Temperature);
    rm_printf("\n Vcc:           %6.2f V", module.Vcc);
    rm_printf("\n TxBiasCurrent: %6.2f mA", module.TxBiasCurrent);
    rm_printf("\n TxPower:       %6.2f mW", module.TxPower);
    rm_printf("\n RxPower:       %6.2f mW", module.RxPower);
  }
  if (module.vendorValid != 0) {
    rm_printf("\n VendorName:    %s", module.VendorName);
    rm_printf("\n VendorOui:     %02x-%02x-%02x", module.VendorOui[0], module.VendorOui[1], module.VendorOui[2]);
    rm_printf("\n VendorPN:      %s", module.VendorPN);
    rm_printf("\n VendorRev:     %s", module.VendorRev);
    rm_printf("\n VendorSN:      %s", module.VendorSN);
    rm_printf("\n DateCode:      %s", module.DateCode);
  }
}

RM_STATUS inspectTransceiver(uint32_t board) {
  RM_SFF_DATA data{};
  if (BFS_ReadLmsd(board, data.pageA0, data.pageA2, &data.summary) != RM_STATUS_OK) return RM_STATUS_ERROR;
  rm_printf("\n\nDump:");
  if (data.summary.pageA0Valid != 0) DumpBytesAscii(data.pageA0, sizeof data.pageA0);
  if (data.summary.diagValid != 0) DumpBytesAscii(data.pageA2, sizeof data.pageA2);
  printSummary(data.summary);
  return RM_STATUS_OK;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS XLRM_GetBootParamsX86Raw(uint32_t board) {
  return printBootRegions(board, {kNvParms, kX86, kExtended, kWakeup});
}

RM_STATUS XLRM_GetBootParamsEFIRaw(uint32_t board) { return printBootRegions(board, {kNvParms, kEfi, kWakeup}); }

RM_STATUS XLRM_GetBootParamsOBRaw(uint32_t board) { return printBootRegions(board, {kOpenBoot, kWakeup}); }

RM_STATUS XLRM_GetBootParamsEFIRaw_V2(uint32_t board) {
  printEntry(__func__, "Board=%u", board);
  const RM_STATUS regions = XLRM_GetBootParamsEFIRaw(board);
  if (!wasRead(regions) || !boardHasFeature(board, Feature::NvmeBootFromSan)) return regions;
  EFI_NVME_STRUCT object;
  const RM_STATUS status = BFS_ReadEfiNvmeStruct(board, &object);
  if (status == RM_STATUS_OK) printNvmeObject(object);
  return status;
}

RM_STATUS BFS_SecretCommandDump(uint32_t board, uint32_t kind, uint32_t place, uint32_t words) {
  words = std::min(words, kMostBytes / 4);
  switch (kind) {
    case RM_DUMP_TYPE_MEMORY: return inspectMemory(board, place, words);
    case RM_DUMP_TYPE_REGION: return inspectRegion(board, place, words * 4);
    case RM_DUMP_TYPE_TRANSCEIVER: return inspectTransceiver(board);
    default: return RM_STATUS_ERROR_NOT_SUPPORTED;
  }
}

RM_STATUS BFS_SecretCommandDumpCfg(uint32_t board) {
  RM_STATUS status = RM_STATUS_OK;
  for (uint32_t region = 0; region <= RM_REGION_LAST; ++region) {
    RegionBuffer contents{};
    uint32_t length = kMostBytes;
    status = BFS_ReadConfigRegion(board, region, kMostBytes, &length, contents.data());
    rm_printf("\n\nRegion %d", region);
    if (status == RM_STATUS_OK) printWordsAndText(contents.data(), length);
  }
  return status;
}

RM_STATUS CRM_SecretCommand(uint32_t board, uint32_t operation, uint32_t kind, uint32_t place, uint32_t words) {
  switch (operation) {
    case RM_INSPECT_ONE: return BFS_SecretCommandDump(board, kind, place, words);
    case RM_INSPECT_ALL_REGIONS: return BFS_SecretCommandDumpCfg(board);
    default: return RM_STATUS_ERROR_INVALID_VALUE;
  }
}

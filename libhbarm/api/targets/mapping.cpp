#include "api/targets/mapping.h"

#include "base/text.h"
#include "runtime/registry/hba_handle.h"

namespace hbarm {

void copyIds(const HBA_SCSIID& scsiId, const HBA_FCPID& fcpId, HBA_SCSIID& toScsiId, HBA_FCPID& toFcpId) {
  copyText(toScsiId.OSDeviceName, textOf(scsiId.OSDeviceName));
  toScsiId.ScsiBusNumber = scsiId.ScsiBusNumber;
  toScsiId.ScsiTargetNumber = scsiId.ScsiTargetNumber;
  toScsiId.ScsiOSLun = scsiId.ScsiOSLun;
  toFcpId = fcpId;
}

RM_STATUS readTargetMapping(HBA_NAME wwpn, HBA_FCPTARGETMAPPING& mapping) {
  const uint32_t capacity = mapping.NumberOfEntries;
  auto scratch = scratchList<HBA_FCPTARGETMAPPING>(capacity);
  if (!scratch) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  const HbaHandle hba(wwpn);
  if (!hba) return RM_STATUS_ERROR_ILLEGAL_WWN;

  const HBA_STATUS status = HBA_GetFcpTargetMapping(hba.get(), scratch.get());
  if (status == HBA_STATUS_ERROR_MORE_DATA) mapping.NumberOfEntries = scratch->NumberOfEntries;
  if (status != HBA_STATUS_OK) return status;

  const auto found = entriesOf(*scratch.get(), capacity);
  mapping.NumberOfEntries = static_cast<uint32_t>(found.size());
  const auto entries = entriesOf(mapping);
  for (size_t i = 0; i < found.size(); ++i)
    copyIds(found[i].ScsiId, found[i].FcpId, entries[i].ScsiId, entries[i].FcpId);
  return RM_STATUS_OK;
}

}  // namespace hbarm

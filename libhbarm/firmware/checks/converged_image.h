// A UFI file and the converged adapter that it is offered to.
#pragma once

#include <hbarm/status.h>

namespace hbarm {

struct RM_CNA_IMAGE_REQ {
  uint32_t adapterTag;  ///< Only for a download.
  const char* path;
  uint32_t deviceId;
  uint32_t vendorId;
  uint32_t subDeviceId;
  uint32_t subVendorId;
  uint32_t hardwareRevision;
};

/// Runs the check of the adapter's generation: RM_STATUS_ERROR_INCOMP_IMAGE, or the status of a reader.
RM_STATUS VerifyCNAImage(const RM_CNA_IMAGE_REQ& request);

RM_STATUS VerifyCNAFirmwareQZ2(const RM_CNA_IMAGE_REQ& request);
RM_STATUS VerifyCNAFirmwareQZ3(const RM_CNA_IMAGE_REQ& request);
RM_STATUS VerifyCNAFirmwareVellor(const RM_CNA_IMAGE_REQ& request);

/// This platform's property tree takes no firmware.
inline RM_STATUS DownloadCNAImage(const RM_CNA_IMAGE_REQ& /*request*/, uint32_t /*flags*/) {
  return RM_STATUS_ERROR_MAL;
}

}  // namespace hbarm

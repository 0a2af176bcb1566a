// Choosing the check that a port's adapter calls for, and reporting a refusal.

#include <hbarm/attribute_tags.h>
#include <hbarm/firmware_verification.h>
#include <hbarm/system_log.h>
#include <syslog.h>

#include "api/attributes/builders.h"
#include "base/text.h"
#include "firmware/checks/converged_image.h"
#include "firmware/image/grp_image.h"
#include "firmware/outcome_log.h"
#include "firmware/verify/image_record.h"
#include "runtime/identity/maker.h"
#include "runtime/log.h"
#include "runtime/pause.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/status/status_text.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

constexpr int kAttributeAttempts = 60;

class Verification {
 public:
  Verification(const HBA_NAME& wwpn, uint32_t board, const char* path) : wwpn_(wwpn), board_(board), path_(path) {}

  RM_STATUS run() const {
    const bool dravon = has(Feature::Dravon);
    if (lacksFeature(wwpn_, dravon ? Feature::CnaFwDownload : Feature::FwDownload)) {
      return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
    }
    if (has(Feature::BrevikFc) && has(Feature::BrevikG6)) return reportingGrp(FFS_VerifyFirmwareG6(path_));
    if (has(Feature::BrevikFc) || has(Feature::BrevikCna)) return reportingGrp(FFS_VerifyFirmware(wwpn_, path_));
    if (!dravon && has(Feature::Fennix)) return reportingGrp(FFS_VerifyFirmwareFennix(path_));

    for (int attempt = 0; attempt < kAttributeAttempts; ++attempt) {
      const ScratchList adapter(buildHbaAttributes, wwpn_);
      if (adapter.status() == RM_STATUS_OK) return dravon ? checkConverged(adapter) : checkClassic(adapter);
      if (adapter.status() != RM_STATUS_ERROR_BUSY) return reporting(adapter.status());
      trace(LogBit::Locks, "[RM_VerifyFirmwareA] ADAPTER_BUSY: RetryCount=%d", attempt);
      cvn_usleep(kSecond);
    }
    return RM_STATUS_ERROR_BUSY;
  }

 private:
  bool has(Feature feature) const { return hasFeature(wwpn_, feature); }

  RM_STATUS reporting(RM_STATUS status, const char* suffix = "") const {
    if (status == RM_STATUS_OK) return status;
    CRM_SystemLog(LOG_ERR, "Attempt to update adapter %s using image file '%s' failed - error %d. %s %s.",
                  wwnText(wwpn_, HexCase::Upper).c_str(), std::string(reportedName(path_)).c_str(),
                  static_cast<int>(status), statusText(status), suffix);
    return status;
  }

  RM_STATUS reportingGrp(RM_STATUS status) const {
    if (status == RM_STATUS_OK || !has(Feature::SecureFw)) return reporting(status);
    trace(LogBit::Locks, "RMDL_DownloadFirmware: calling IsSecureFwEnabled: ");
    return reporting(status, secureFirmwareIsDisabled(board_) ? ". Secure Firmware is disabled." : "");
  }

  RM_STATUS checkConverged(const ScratchList& adapter) const {
    const auto number = [&adapter](RM_ATTR_TAG tag) { return adapter.u32(tag).value_or(0); };
    return reporting(VerifyCNAFirmware(number(RM_ATTR_DEVICE_ID), number(RM_ATTR_VENDOR_ID),
                                       number(RM_ATTR_SUBSYSTEM_ID), number(RM_ATTR_SUBSYSTEM_VENDOR_ID),
                                       number(RM_ATTR_PCI_REVISION), path_));
  }

  RM_STATUS checkClassic(const ScratchList& adapter) const {
    const std::string programTypes(adapter.text(RM_ATTR_VPD_V3));
    const auto family = adapter.u32(RM_ATTR_ADAPTER_FAMILY);
    if (!family) return RM_STATUS_ERROR_BUSY;
    Sra sra{};
    uint8_t fVerified = has(Feature::OemPlatform) ? RM_VERIFIED_OEM_PLATFORM : 0;
    const RM_STATUS status = RM_GetSra(path_, *family, &sra, programTypes.c_str(), &fVerified);
    trace(LogBit::Commands,
          "[RM_VerifyFirmwareA] RM_GetSra %s RM_STATUS_OK: (HbaType:0x%x, fVerified:0x%x, vpdProgType: %s)\n",
          status == RM_STATUS_OK ? "==" : "!=", *family, fVerified, programTypes.c_str());
    if (status != RM_STATUS_OK || fVerified == RM_VERIFIED_LISTED) return reporting(status);
    if (logging(LogBit::Commands)) {
      rm_printf("HbaType: 0x%x\nSra.uctsra.sra1.Hba_type: 0x%x\n", *family, sra.Hba_type);
      rm_printf("Sra.uctsra.sra1.Rsc_subtype: 0x%x\nSra.uctsra.sra1.Rsc_progtype: 0x%x\n", sra.Rsc_subtype,
                sra.Rsc_progtype);
    }
    return suitsFamily(sra, *family) ? RM_STATUS_OK : RM_STATUS_ERROR_INCOMP_IMAGE;
  }

  HBA_NAME wwpn_;
  uint32_t board_;
  const char* path_;
};

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS RM_VerifyFirmwareA(uint64_t /*unused*/, HBA_NAME wwpn, const char* path) try {
  const uint32_t board = CvnGetBoardNumber(wwpn);
  if (!IsVorkadHBA(board)) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  traceText(LogBit::Commands, "\n[RM_VerifyFirmwareA] Begin firmware verification: board %d\n", board);
  if (textOrEmpty(path).empty()) return RM_STATUS_ERROR_OPENING_RESOURCE;
  return Verification(wwpn, board, path).run();
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS RM_VerifyFirmwareW(uint64_t unused, HBA_NAME wwpn, const char* path) {
  return RM_VerifyFirmwareA(unused, wwpn, path);
}

RM_STATUS VerifyCNAFirmware(uint32_t deviceId, uint32_t vendorId, uint32_t subDeviceId, uint32_t subVendorId,
                            uint32_t hardwareRevision, const char* path) {
  if (path == nullptr) return RM_STATUS_ERROR_ARG;
  traceText(LogBit::Commands,
            "\n[VerifyCNAFirmware] DeviceId: 0x%x, VendorId: 0x%x, SubDeviceId: 0x%x, SubVendorId: 0x%x, HwRevisionID: "
            "0x%x\n",
            deviceId, vendorId, subDeviceId, subVendorId, hardwareRevision);
  traceText(LogBit::Commands, "                    File: %s\n", path);
  if (!mentionsKind(path, FileKind::Ufi) && !mentionsKind(path, FileKind::Grp)) return RM_STATUS_ERROR_INCOMP_IMAGE;
  const RM_STATUS status = VerifyCNAImage({0, path, deviceId, vendorId, subDeviceId, subVendorId, hardwareRevision});
  if (status != RM_STATUS_OK) traceText(LogBit::Commands, "[VerifyCNAFirmware] Verification failed: %d\n", status);
  return status;
}

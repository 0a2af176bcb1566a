#include "firmware/checks/converged_image.h"

#include "base/text.h"
#include "firmware/image/ufi_image.h"
#include "runtime/identity/families.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

// The hardware revisions at which the later Quessa controllers begin.
constexpr uint32_t kQz3R = 16;
constexpr uint32_t kQz3RP2 = 17;

bool isFor(UfiGeneration wanted, const UfiBuildString& build) {
  UfiGeneration generation{};
  std::string_view version;
  return DecodeRawBuildString(textOf(build), generation, version) == RM_STATUS_OK && generation == wanted;
}

RM_STATUS checkGenerationAndSize(UfiGeneration wanted, const char* path) {
  UfiBuildString build{};
  if (const RM_STATUS status = GetRawUFIBuildString(path, build)) return status;
  return isFor(wanted, build) ? VerifyUFIFileSize(path) : RM_STATUS_ERROR_INCOMP_IMAGE;
}

}  // namespace

RM_STATUS VerifyCNAImage(const RM_CNA_IMAGE_REQ& request) {
  if (isVellorBoard(request.deviceId)) return VerifyCNAFirmwareVellor(request);
  return isQuessaBoard(request.deviceId) ? VerifyCNAFirmwareQZ3(request) : VerifyCNAFirmwareQZ2(request);
}

RM_STATUS VerifyCNAFirmwareQZ2(const RM_CNA_IMAGE_REQ& request) {
  UFI_HEADER header{};
  if (const RM_STATUS status = ReadUFIHeaderQZ2(request.path, header)) return status;
  if (!isFor(UfiGeneration::QZ2, header.buildVersionString)) {
    traceText(LogBit::Commands,
              "[VerifyCNAFirmwareQZ2] ufi_header.buildVersionString[0] = %.24s. Return RM_STATUS_ERROR_INCOMP_IMAGE\n",
              header.buildVersionString.data());
    return RM_STATUS_ERROR_INCOMP_IMAGE;
  }
  if (const RM_STATUS status = VerifyUFIFileSize(request.path)) return status;
  if (header.controller.vendorId != request.vendorId) {
    traceText(LogBit::Commands, "[VerifyCNAFirmwareQZ2] NO MATCH UFI vendorID %x\n", header.controller.vendorId);
    return RM_STATUS_ERROR_INCOMP_IMAGE;
  }
  if (header.controller.deviceId == request.deviceId) {
    traceText(LogBit::Commands, "[VerifyCNAFirmwareQZ2] MATCH UFI deviceID %x\n", header.controller.deviceId);
    return RM_STATUS_OK;
  }
  UFI_FLASH_DIR directory{};
  if (const RM_STATUS status = ReadUFIFlashDir(request.path, directory, 0)) return status;
  return isUFIFlashDirQZ2(directory) ? RM_STATUS_OK : RM_STATUS_ERROR_INCOMP_IMAGE;
}

RM_STATUS VerifyCNAFirmwareQZ3(const RM_CNA_IMAGE_REQ& request) {
  const uint32_t revision = request.hardwareRevision;
  const char* laterModel = revision == kQz3R ? "QZ3-R" : "QZ3-R P2";
  traceText(LogBit::Commands, "[VerifyCNAFirmwareQZ3] This is a %s adapter. revisionID=%d\n",
            revision < kQz3R ? "QZ3" : laterModel, revision);
  if (const RM_STATUS status = checkGenerationAndSize(UfiGeneration::QZ3, request.path)) return status;
  if (revision < kQz3R) return RM_STATUS_OK;
  UFI_HEADER_QZ3 header{};
  if (const RM_STATUS status = ReadUFIHeaderQZ3(request.path, header)) return status;
  if (header.asicRevision == kQz3RP2 || (header.asicRevision == kQz3R && revision == kQz3R)) return RM_STATUS_OK;
  traceText(LogBit::Commands,
            "[VerifyCNAFirmwareQZ3] Firmware verification failed. AsicTypeRevision %X != revisionID %X. "
            "Returning RM_STATUS_ERROR_INCOMP_IMAGE\n",
            header.asicRevision, revision);
  return RM_STATUS_ERROR_INCOMP_IMAGE;
}

RM_STATUS VerifyCNAFirmwareVellor(const RM_CNA_IMAGE_REQ& request) {
  if (const RM_STATUS status = checkGenerationAndSize(UfiGeneration::Vellor, request.path)) return status;
  UFI_HEADER_QZ3 header{};
  if (const RM_STATUS status = ReadUFIHeaderQZ3(request.path, header)) return status;
  if (header.asicRevision >= request.hardwareRevision) return RM_STATUS_OK;
  traceText(LogBit::Commands,
            "[VerifyCNAFirmwareVellor] Firmware verification failed. ASIC_Support %X < revisionID %X. "
            "Returning RM_STATUS_ERROR_INCOMP_IMAGE\n",
            header.asicRevision, request.hardwareRevision);
  return RM_STATUS_ERROR_INCOMP_IMAGE;
}

}  // namespace hbarm

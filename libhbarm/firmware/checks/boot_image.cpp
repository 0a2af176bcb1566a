#include "firmware/checks/boot_image.h"

#include <algorithm>

#include "base/text.h"
#include "firmware/checks/family_rules.h"
#include "runtime/identity/device_ids.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

constexpr uint16_t kRomSignature = 0xAA55;
constexpr uint64_t kPciDataPointer = 0x18;

constexpr uint32_t kUlmarAndNordelFamilies[] = {0x338F, 0xF100, 0xF104, 0xF10B, 0xF111, 0xF112, device::kNordel};

}  // namespace

uint32_t ReadBootImagePciHeader(ImageFile& file, RomPciData& data) {
  data = {};
  const auto rom = file.position();
  if (!rom) return RM_RAW_FILE_READ;
  uint32_t signature = 0;
  if (const uint32_t status = file.read(signature)) return status;
  if (static_cast<uint16_t>(signature) != kRomSignature) {
    traceText(LogBit::Commands, "[ReadBootImagePciHeader] Error: ImageSignature is invalid.  Signature is 0x%x\n",
              signature);
    return RM_STATUS_ERROR;
  }
  uint32_t pointer = 0;
  if (const uint32_t status = file.readAt(*rom + kPciDataPointer, pointer)) return status;
  if (pointer == 0) return RM_STATUS_ERROR;
  if (!file.seek(*rom + static_cast<uint8_t>(pointer))) return RM_RAW_FILE_READ;
  if (const uint32_t status = file.read(data)) return status;
  if (textOf(data.signature) == "PCIR") return RM_STATUS_OK;
  traceText(LogBit::Commands,
            "[ReadBootImagePciHeader] Error: pPciHeader->Signature is invalid.  Signature is %c%c%c%c\n",
            data.signature[0], data.signature[1], data.signature[2], data.signature[3]);
  return RM_STATUS_ERROR;
}

uint32_t ValidateUlmarOrNordelBootProgId(ImageFile& file, uint32_t family) {
  if (std::count(std::begin(kUlmarAndNordelFamilies), std::end(kUlmarAndNordelFamilies), family) == 0) {
    return RM_STATUS_OK;
  }
  traceText(LogBit::Commands, "[ValidateUlmarOrNordelBootProgId] Enter\n");
  RomPciData data{};
  if (const uint32_t status = file.keepingPosition([&] { return ReadBootImagePciHeader(file, data); })) {
    traceText(LogBit::Commands, "[ValidateUlmarOrNordelBootProgId] Error: ReadBootImagePciHeader returned = %d\n",
              status);
    return status;
  }
  if ((data.deviceId == device::kNordel) == (family == device::kNordel)) return RM_STATUS_OK;
  traceText(LogBit::Commands,
            "[ValidateUlmarOrNordelBootProgId] adapterFamily: 0x%x != PciHeader.DevId: 0x%x. "
            "Returning INCOMPAT_IMAGE_ERROR | INCORRECT_ADPT\n",
            family, data.deviceId);
  return RM_RAW_INCOMPATIBLE_IMAGE;
}

}  // namespace hbarm

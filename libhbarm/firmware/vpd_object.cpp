#include "firmware/vpd_object.h"

#include "adapter/sli/flash_objects.h"
#include "runtime/log.h"

namespace hbarm {

RM_STATUS FFS_ReadVPD(uint32_t board, std::string_view name, MutableBytes buffer, uint32_t& length) {
  constexpr size_t kLargestObject = 2048;
  constexpr size_t kHeaderSize = 140;
  constexpr size_t kTrailerSize = 4;
  if (buffer.data() == nullptr || buffer.empty() || name.empty()) return RM_STATUS_ERROR_ARG;

  std::array<uint8_t, kLargestObject> object{};
  uint32_t size = 0;
  if (const RM_STATUS status = SLI_CFG_ReadObject(board, name, object, size)) {
    traceText(LogBit::Commands, "[FFS_ReadVPD] Error: SLI_CFG_ReadObject (%.*s) returned: %d\n",
              static_cast<int>(name.size()), name.data(), status);
    return status;
  }
  const size_t payloadSize = size - kHeaderSize - kTrailerSize;
  if (size < kHeaderSize + kTrailerSize || payloadSize > buffer.size()) {
    traceText(LogBit::Commands, "[FFS_ReadVPD] Error: The VPD buffer (%lu bytes) is too small (%lu bytes required).\n",
              buffer.size(), payloadSize);
    return RM_STATUS_ERROR_MORE_DATA;
  }
  length = copyBytes(buffer, ByteReader(object, kHeaderSize).take(payloadSize));
  return RM_STATUS_OK;
}

}  // namespace hbarm

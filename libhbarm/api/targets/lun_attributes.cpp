#include "api/targets/lun_attributes.h"

#include <hbarm/attribute_tags.h>
#include <hbarm/library.h>

#include <array>

#include "api/targets/device_names.h"
#include "api/targets/scsi_queries.h"

namespace hbarm {
namespace {

/// The first attempt may draw a unit attention.
template <class Query>
bool askTwice(Query query, HBA_NAME wwpn, HBA_NAME target, uint64_t lun, MutableBytes data) {
  std::array<uint8_t, 255> sense{};
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (query(wwpn, target, lun, data, sense) == RM_STATUS_OK) return true;
  }
  return false;
}

void appendCapacity(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, AttributeWriter& out) {
  std::array<uint8_t, RM_SCSI_CAPACITY_SIZE> record{};
  if (!askTwice(GetScsiReadCapacity, wwpn, target, lun, record)) return;
  ByteReader in(record);
  const uint32_t lastBlock = in.be32();
  out.bytes(RM_ATTR_LUN_CAPACITY, record);
  out.u32(RM_ATTR_LUN_BLOCK_LENGTH, in.be32());
  out.u64(RM_ATTR_LUN_LAST_BLOCK, lastBlock == kCapacityOverflow ? in.be64() : lastBlock);
}

}  // namespace

RM_STATUS buildLunAttributes(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, AttributeWriter& out) {
  constexpr uint8_t kDeviceTypeBits = 0x1F;
  constexpr uint8_t kBlockDevice = 0;
  if (IsTargetModeUsingWWN(wwpn)) return RM_STATUS_ERROR_TARGET_MODE;

  std::array<uint8_t, 255> inquiry{};
  const bool answers = askTwice(GetScsiInquiry, wwpn, target, lun, inquiry);
  if (answers) out.bytes(RM_ATTR_LUN_INQUIRY, inquiry);
  if (std::string name; !out.full() && getOSDeviceName(wwpn, target, lun, name) == RM_STATUS_OK && !name.empty()) {
    out.text(RM_ATTR_LUN_DEVICE_NAME, name);
  }
  if (!out.full() && answers && (inquiry[0] & kDeviceTypeBits) == kBlockDevice) appendCapacity(wwpn, target, lun, out);
  return out.full() ? kLunListFull : RM_STATUS_OK;
}

uint32_t Swap_GLL_RM_LunList(void* list, uint32_t count) {
  constexpr size_t kHeadSize = 8;
  constexpr size_t kEntrySize = 12;
  constexpr size_t kShortFieldAt = 8;
  if (gHostEndian == 1) return count;

  const MutableBytes bytes = mutableBytesAt(list, kHeadSize + count * kEntrySize);
  swapWords(bytes.first(kHeadSize));
  for (size_t at = kHeadSize + kShortFieldAt; at < bytes.size(); at += kEntrySize) std::swap(bytes[at], bytes[at + 1]);
  return count;
}

}  // namespace hbarm

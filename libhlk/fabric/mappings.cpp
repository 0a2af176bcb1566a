#include <hlk/attributes.h>
#include <hlk/mappings.h>
#include <hlk/scsi.h>

#include <array>

#include "base/list_buffer.h"
#include "fabric/lists.h"
#include "transport/driver_call.h"

namespace hlk {
namespace {

constexpr uint32_t kMaxMappings = 1024;

/// Takes the first designator of the device identification page when that names the logical unit itself.
void readLunIdentifier(uint32_t board, const HBA_FCPID& lun, HBA_LUID& identifier) {
  constexpr uint8_t kIdentificationPage = 0x83;
  constexpr size_t kPageHeaderSize = 4;
  constexpr size_t kDescriptorHeaderSize = 4;
  constexpr uint8_t kAssociationBits = 0x30;
  constexpr uint8_t kTypeBits = 0x0F;
  constexpr uint8_t kLastUnitType = 3;

  std::array<uint8_t, 256> page{};
  std::array<uint8_t, 64> sense{};
  uint32_t length = page.size() - 1;
  uint32_t senseLength = sense.size();
  const uint32_t status = SendScsiInquiry(board, &lun.PortWWN, lun.FcpLun, 1, kIdentificationPage, page.data(), &length,
                                          sense.data(), &senseLength);
  if (status != HLK_OK || length == 0 || senseLength != 0) return;

  const Bytes descriptor = Bytes(page).subspan(kPageHeaderSize);
  const uint8_t kind = descriptor[1];
  if ((kind & kAssociationBits) != 0 || (kind & kTypeBits) > kLastUnitType) return;
  const size_t size = std::min(kDescriptorHeaderSize + descriptor[3], descriptor.size());
  copyBytes(mutableBytesOf(identifier), descriptor.first(size));
}

}  // namespace
}  // namespace hlk

using namespace hlk;

uint32_t GetFcpTargetMapping(uint32_t board, HBA_FCPTARGETMAPPING* mapping) {
  Buffer reply(countedListSize<DriverMapping>(kMaxMappings));
  if (!reply) return HLK_NO_MEMORY;

  const uint32_t capacity = mapping->NumberOfEntries;
  DriverCall call(board, TMFC_MGMT_HBA_FCPTARGETMAPPING);
  call.header.length = std::min(capacity, kMaxMappings);
  const bool answered = call.invoke(reply);
  const uint32_t found = call.header.replyLength;
  if (!answered || found > capacity) {
    mapping->NumberOfEntries = found;
    return found > capacity || call.driverStatus() == kDriverOutOfRange ? HLK_MORE_DATA : HLK_ERROR;
  }
  return deliverList<DriverMapping>(reply.bytes().subspan(sizeof found), found, mapping->NumberOfEntries,
                                    mapping->entry, std::mem_fn(&DriverMapping::unpacked));
}

uint32_t HLK_GetFcpTargetMappingV2(uint32_t board, const HBA_WWN* wwpn, HBA_FCPTARGETMAPPINGV2* mapping) {
  HBA_PORTATTRIBUTES port{};
  if (GetAdapterPortAttributes(board, 0, &port) != HLK_OK) return HLK_ERROR;
  if (!std::ranges::equal(wwpn->wwn, port.PortWWN.wwn)) return HLK_ILLEGAL_WWN;

  ListBuffer<HBA_FCPTARGETMAPPING, HBA_FCPSCSIENTRY> plain(std::min(mapping->NumberOfEntries, kMaxMappings));
  if (!plain) return HLK_ERROR;
  plain->NumberOfEntries = mapping->NumberOfEntries;
  const uint32_t status = GetFcpTargetMapping(board, plain.get());
  if (status != HLK_OK && status != HLK_MORE_DATA) return HLK_ERROR;
  mapping->NumberOfEntries = plain->NumberOfEntries;
  if (status == HLK_MORE_DATA) return status;

  HBA_FCPSCSIENTRYV2* to = mapping->entry;
  for (const HBA_FCPSCSIENTRY& from : std::span(plain->entry, plain->NumberOfEntries)) {
    to->ScsiId = from.ScsiId;
    to->FcpId = from.FcpId;
    readLunIdentifier(board, from.FcpId, to->LUID);
    ++to;
  }
  return HLK_OK;
}

uint32_t GetFcpPersistentBinding(uint32_t /*board*/, uint32_t* count, void* /*entries*/) {
  *count = 0;
  return HLK_OK;
}

uint32_t GetFcpBindList(uint32_t board, HLK_BIND_LIST* list) {
  Buffer reply(countedListSize<HLK_BIND_ENTRY>(HLK_MAX_BINDINGS));
  if (!reply) return HLK_NO_MEMORY;

  const uint32_t capacity = list->count;
  DriverCall call(board, TMFC_MGMT_LIST_BIND);
  call.header.length = static_cast<uint32_t>(reply.size());
  call.header.value = capacity;
  if (!call.invoke(reply)) {
    if (call.platformResult() == 0) list->count = call.header.offset;
    return HLK_ERROR;
  }
  ByteReader in(reply);
  const uint32_t fitting = std::min(in.le32(), capacity);
  return deliverList<HLK_BIND_ENTRY>(in.rest(), fitting, list->count, list->entries);
}

uint32_t AddBind(uint32_t, uint8_t, const void*, uint32_t) { return HLK_NOT_SUPPORTED; }

uint32_t DelBind(uint32_t, uint8_t, const void*, uint32_t) { return HLK_NOT_SUPPORTED; }

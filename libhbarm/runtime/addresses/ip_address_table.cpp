#include <hbarm/ip_address_table.h>

#include <forward_list>
#include <set>

#include "base/bytes.h"
#include "runtime/addresses/item_list.h"

namespace hbarm {
namespace {

constexpr uint32_t kLastReservedId = 100;
constexpr size_t kIdOffset = 4;
constexpr uint8_t kNameLead = 0xFF;
constexpr uint8_t kAlternateNameLead = 0xFE;
constexpr uint8_t kAlternateLeadFlag = 0x2;

struct CCvnDupIPAddrTableEntry {
  bool isIpv6() const { return (address.flags & RM_IP_FLAG_IPV6) != 0; }

  /// By family, then by the bytes that the family uses; the port does not count.
  bool operator<(const CCvnDupIPAddrTableEntry& other) const {
    if (isIpv6() != other.isIpv6()) return other.isIpv6();
    return std::memcmp(address.address, other.address.address, isIpv6() ? 16 : 4) < 0;
  }

  RM_IP_INFO address;
  uint32_t id = 0;
};

/// The ids by address.
class CCvnIpAddrDupTable {
 public:
  bool AddEntry(uint32_t id, const RM_IP_INFO& address) {
    const std::lock_guard guard(lock_);
    return entries_.insert({address, id}).second;
  }

  bool RemoveEntry(const RM_IP_INFO& address) {
    const std::lock_guard guard(lock_);
    return entries_.erase({address}) != 0;
  }

  const CCvnDupIPAddrTableEntry* GetEntry(const RM_IP_INFO& address) {
    const std::lock_guard guard(lock_);
    const auto entry = entries_.find({address});
    return entry != entries_.end() ? &*entry : nullptr;
  }

 private:
  std::set<CCvnDupIPAddrTableEntry> entries_;
  CCvnThreadLock lock_;
};

/// The addresses by id.
class CCvnIPAddrTable : public CCvnItemList {
 public:
  CCvnIPAddrTable() : CCvnItemList(kLastReservedId) {}

  RM_STATUS AddIPAddress(HBA_NAME* name, const RM_IP_INFO& address);
  RM_STATUS RemoveIPAddress(const RM_IP_INFO& address);
  const RM_IP_INFO* GetIPAddress(const HBA_NAME& name);

 private:
  static bool IPAddressInList(const RM_IP_INFO& address, uint32_t& id);

  CCvnThreadLock changeLock_;  ///< Keeps the two tables in step.
  /// Also those that were removed: a reader may still be copying one.
  std::forward_list<RM_IP_INFO> records_;
};

CCvnIPAddrTable gIPAddressTable;
CCvnIpAddrDupTable gDupIPAddressTable;

bool CCvnIPAddrTable::IPAddressInList(const RM_IP_INFO& address, uint32_t& id) {
  const auto* entry = gDupIPAddressTable.GetEntry(address);
  if (entry != nullptr) id = entry->id;
  return entry != nullptr;
}

RM_STATUS CCvnIPAddrTable::AddIPAddress(HBA_NAME* name, const RM_IP_INFO& address) {
  if (name == nullptr) return RM_STATUS_ERROR_ARG;
  const std::lock_guard guard(changeLock_);
  uint32_t id = 0;
  if (!IPAddressInList(address, id)) {
    if (!AddEntry(&records_.emplace_front(address), &id)) {
      records_.pop_front();
      return RM_STATUS_ERROR;
    }
    gDupIPAddressTable.AddEntry(id, address);
  }
  *name = {};
  const uint8_t lead = (address.flags & kAlternateLeadFlag) != 0 ? kAlternateNameLead : kNameLead;
  ByteWriter(name->wwn).u8(lead).u8(RM_HOST_NAME_MARK).at(kIdOffset).le32(id);
  return RM_STATUS_OK;
}

RM_STATUS CCvnIPAddrTable::RemoveIPAddress(const RM_IP_INFO& address) {
  const std::lock_guard guard(changeLock_);
  uint32_t id = 0;
  if (!IPAddressInList(address, id)) return RM_STATUS_OK;
  if (!RemoveEntry(id)) return RM_STATUS_ERROR;
  gDupIPAddressTable.RemoveEntry(address);
  return RM_STATUS_OK;
}

const RM_IP_INFO* CCvnIPAddrTable::GetIPAddress(const HBA_NAME& name) {
  CCvnItemEntry* entry = GetEntry(ByteReader(name.wwn, kIdOffset).le32());
  if (entry == nullptr) return nullptr;
  const void* record = entry->Item();
  entry->ReleaseLock();
  return static_cast<const RM_IP_INFO*>(record);
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS IPAddrTbl_AddIpAddress(HBA_NAME* name, RM_IP_INFO address) try {
  return gIPAddressTable.AddIPAddress(name, address);
} catch (const std::exception&) {
  return RM_STATUS_ERROR;
}

RM_STATUS IPAddrTbl_RemoveIpAddress(RM_IP_INFO address) { return gIPAddressTable.RemoveIPAddress(address); }

RM_STATUS IPAddrTbl_GetIpAddress(HBA_NAME name, RM_IP_INFO* address) {
  const RM_IP_INFO* record = gIPAddressTable.GetIPAddress(name);
  if (record == nullptr) return RM_STATUS_ERROR_HOST_NOT_FOUND;
  *address = *record;
  return RM_STATUS_OK;
}

// Target mappings, SCSI queries and stored bindings through the vendor library.
#include "sim/traffic/targets.h"

#include "sim/hbaapi/vendor_library.h"
#include "sim/traffic/scsi.h"

namespace sim {
namespace {

template <class List, class Entry>
HBA_STATUS deliverList(const std::vector<Entry>& entries, List* list) {
  const bool fits = entries.size() <= list->NumberOfEntries;
  list->NumberOfEntries = static_cast<HBA_UINT32>(entries.size());
  if (!fits) return HBA_STATUS_ERROR_MORE_DATA;
  std::ranges::copy(entries, &list->entry[0]);
  return HBA_STATUS_OK;
}

HBA_STATUS readMapping(HBA_HANDLE handle, HBA_FCPTARGETMAPPING* mapping) {
  return vendorLibrary().serve("HBA_GetFcpTargetMapping", handle,
                               [&](Port& port) { return deliverList(targetMapping(port), mapping); });
}

HBA_STATUS query(const char* entryPoint, HBA_HANDLE handle, HBA_WWN target, HBA_UINT64 lun, const Data& cdb,
                 Memory data, Memory sense) {
  return vendorLibrary().serve(entryPoint, handle, [&](Port& port) -> HBA_STATUS {
    auto reply = runScsi(port, fromSnia(target), Memory(&lun, sizeof lun).be64(0), cdb);
    if (!reply) return HBA_STATUS_ERROR_ILLEGAL_WWN;
    data.setBytes(0, std::span(reply->data).first(std::min(reply->data.size(), data.size())));
    sense.setBytes(0, std::span(reply->sense).first(std::min(reply->sense.size(), sense.size())));
    return reply->sense.empty() ? HBA_STATUS_OK : HBA_STATUS_SCSI_CHECK_CONDITION;
  });
}

HBA_STATUS inquire(HBA_HANDLE handle, HBA_WWN target, HBA_UINT64 lun, HBA_UINT8 evpd, HBA_UINT32 page, void* data,
                   HBA_UINT32 size, void* sense, HBA_UINT32 senseSize) {
  Data cdb{0x12, evpd, static_cast<uint8_t>(page), 0, 0, 0};
  Memory(cdb).setBe16(3, static_cast<uint16_t>(size));
  return query("HBA_SendScsiInquiry", handle, target, lun, cdb, {data, size}, {sense, senseSize});
}

HBA_STATUS reportLuns(HBA_HANDLE handle, HBA_WWN target, void* data, HBA_UINT32 size, void* sense,
                      HBA_UINT32 senseSize) {
  Data cdb(12);
  cdb[0] = 0xA0;
  Memory(cdb).setBe32(6, size);
  return query("HBA_SendReportLUNs", handle, target, 0, cdb, {data, size}, {sense, senseSize});
}

HBA_STATUS readCapacity(HBA_HANDLE handle, HBA_WWN target, HBA_UINT64 lun, void* data, HBA_UINT32 size, void* sense,
                        HBA_UINT32 senseSize) {
  return query("HBA_SendReadCapacity", handle, target, lun, {0x25}, {data, size}, {sense, senseSize});
}

using Entries = std::vector<HBA_FCPBINDINGENTRY2>;

HBA_STATUS withBindings(const char* entryPoint, HBA_HANDLE handle, HBA_WWN wwpn,
                        const std::function<HBA_STATUS(Entries&)>& answer) {
  return vendorLibrary().serve(entryPoint, handle, [&](Port& port) {
    return fromSnia(wwpn) == port.wwpn ? answer(port.part<StoredBindings>().entries) : HBA_STATUS_ERROR_ILLEGAL_WWN;
  });
}

/// The standard declares the list constant, and has each entry's status written into it all the same.
std::span<HBA_FCPBINDINGENTRY2> requestsIn(const HBA_FCPBINDING2* list) {
  return {const_cast<HBA_FCPBINDINGENTRY2*>(list->entry), list->NumberOfEntries};
}

auto hasTargetNumberOf(const HBA_FCPBINDINGENTRY2& request) {
  return [&request](const auto& entry) { return entry.ScsiId.ScsiTargetNumber == request.ScsiId.ScsiTargetNumber; };
}

HBA_STATUS tellCapability(HBA_HANDLE handle, HBA_WWN wwpn, HBA_BIND_CAPABILITY* capability) {
  return withBindings("HBA_GetBindingCapability", handle, wwpn, [&](Entries&) {
    *capability = HBA_CAN_BIND_TO_D_ID | HBA_CAN_BIND_TO_WWPN | HBA_CAN_BIND_TO_WWNN | HBA_CAN_BIND_AUTOMAP;
    return HBA_STATUS_OK;
  });
}

HBA_STATUS readBindings(HBA_HANDLE handle, HBA_WWN wwpn, HBA_FCPBINDING2* list) {
  return withBindings("HBA_GetPersistentBindingV2", handle, wwpn,
                      [&](Entries& stored) { return deliverList(stored, list); });
}

HBA_STATUS addBindings(HBA_HANDLE handle, HBA_WWN wwpn, const HBA_FCPBINDING2* list) {
  return withBindings("HBA_SetPersistentBindingV2", handle, wwpn, [&](Entries& stored) {
    for (HBA_FCPBINDINGENTRY2& request : requestsIn(list)) {
      const bool taken = std::ranges::any_of(stored, hasTargetNumberOf(request));
      request.status = taken ? HBA_STATUS_ERROR_LOCAL_SCSIID_BOUND : HBA_STATUS_OK;
      if (!taken) stored.push_back(request);
    }
    return HBA_STATUS_OK;
  });
}

HBA_STATUS removeBindings(HBA_HANDLE handle, HBA_WWN wwpn, const HBA_FCPBINDING2* list) {
  return withBindings("HBA_RemovePersistentBinding", handle, wwpn, [&](Entries& stored) {
    for (HBA_FCPBINDINGENTRY2& request : requestsIn(list)) {
      const bool found = std::erase_if(stored, hasTargetNumberOf(request)) != 0;
      request.status = found ? HBA_STATUS_OK : HBA_STATUS_ERROR_NO_SUCH_BINDING;
    }
    return HBA_STATUS_OK;
  });
}

HBA_STATUS removeAllBindings(HBA_HANDLE handle, HBA_WWN wwpn) {
  return withBindings("HBA_RemoveAllPersistentBindings", handle, wwpn, [](Entries& stored) {
    stored.clear();
    return HBA_STATUS_OK;
  });
}

const ProvidesEntryPoints kEntryPoints([](HBA_ENTRYPOINTSV2& table) {
  table.GetFcpTargetMappingHandler = readMapping;
  table.ScsiInquiryHandler = inquire;
  table.ReportLUNsHandler = reportLuns;
  table.ReadCapacityHandler = readCapacity;
  table.GetBindingCapabilityHandler = tellCapability;
  table.GetPersistentBindingV2Handler = readBindings;
  table.SetPersistentBindingV2Handler = addBindings;
  table.RemovePersistentBindingHandler = removeBindings;
  table.RemoveAllPersistentBindingsHandler = removeAllBindings;
});

}  // namespace
}  // namespace sim

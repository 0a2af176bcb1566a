#include "api/targets/bindings.h"

#include <hbarm/library.h>

#include <cerrno>

#include "api/targets/mapping.h"
#include "base/status_map.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/hba_handle.h"

namespace hbarm {
namespace {

constexpr BindMethod kMethods[] = {
    {HLK_BIND_BY_WWNN, HBA_BIND_TO_WWNN, HBA_CAN_BIND_TO_WWNN, RM_NODE_BY_WWNN, 'N'},
    {HLK_BIND_BY_WWPN, HBA_BIND_TO_WWPN, HBA_CAN_BIND_TO_WWPN, RM_NODE_BY_WWPN, 'P'},
    {HLK_BIND_BY_DID, HBA_BIND_TO_D_ID, HBA_CAN_BIND_TO_D_ID, RM_NODE_BY_DID, 'D'},
    {HLK_BIND_BY_ALPA, RM_BIND_TO_ALPA, RM_CAN_BIND_TO_ALPA, RM_NODE_BY_ALPA, 'A'},
};

template <class Call, class... Arguments>
RM_STATUS unlessTargetMode(Call call, HBA_HANDLE handle, const HBA_NAME& wwpn, Arguments... arguments) {
  return IsTargetModeUsingWWN(wwpn) ? RM_STATUS_ERROR_TARGET_MODE : call(handle, wwpn, arguments...);
}

void copyBinding(const HBA_FCPBINDINGENTRY2& from, HBA_FCPBINDINGENTRY2& to) {
  to.type = from.type;
  copyIds(from.ScsiId, from.FcpId, to.ScsiId, to.FcpId);
}

/// A copy of the agent's list for the library to put its statuses into.
class Request {
 public:
  explicit Request(HBA_FCPBINDING2& list)
      : originals_(entriesOf(list)), copy_(scratchList<HBA_FCPBINDING2>(list.NumberOfEntries)) {
    if (copy_) forEachPair([](const auto& original, auto& copy) { copyBinding(original, copy); });
  }

  explicit operator bool() const { return static_cast<bool>(copy_); }
  HBA_FCPBINDING2* list() { return copy_.get(); }

  template <class Step>
  void forEachPair(Step step) {
    HBA_FCPBINDINGENTRY2* copy = copy_->entry;
    for (HBA_FCPBINDINGENTRY2& original : originals_) step(original, *copy++);
  }

 private:
  std::span<HBA_FCPBINDINGENTRY2> originals_;
  ListBuffer<HBA_FCPBINDING2, HBA_FCPBINDINGENTRY2> copy_;
};

RM_STATUS passResult(RM_STATUS status) {
  return status == RM_STATUS_OK || status == RM_STATUS_ERROR_TARGET_MODE ? status : RM_STATUS_ERROR_SET_PBIND;
}

RM_STATUS storeBindings(const HBA_NAME& wwpn, HBA_FCPBINDING2& list) {
  Request request(list);
  if (!request) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  const HbaHandle hba(wwpn);
  if (!hba) return RM_STATUS_ERROR_ILLEGAL_WWN;
  const RM_STATUS status = Cvn_SetPersistentBindingV2(hba.get(), wwpn, request.list());
  if (status != RM_STATUS_OK) return passResult(status);

  // An entry that could not be bound now keeps that status although it was stored.
  request.forEachPair([](auto& original, const auto& copy) {
    if (copy.status != HBA_STATUS_OK) original.status = copy.status;
  });
  return RM_STATUS_OK;
}

HBA_FCPBINDINGENTRY2 bindingFrom(const HLK_BIND_ENTRY& row) {
  HBA_FCPBINDINGENTRY2 entry{.ScsiId = {.ScsiTargetNumber = row.scsiTarget}};
  if (const BindMethod* method = findMethod(&BindMethod::driverMethod, row.bindType)) entry.type = method->bindingType;
  switch (row.bindType) {
    case HLK_BIND_BY_WWNN: entry.FcpId.NodeWWN = row.wwnn; break;
    case HLK_BIND_BY_WWPN: entry.FcpId.PortWWN = row.wwpn; break;
    default: entry.FcpId.FcId = row.portId;
  }
  return entry;
}

RM_STATUS bindNow(uint32_t board, const HBA_FCPBINDINGENTRY2& entry) {
  constexpr StatusMap kErrorNumbers{{{EBUSY, RM_STATUS_ERROR_BOUND_TO_OTHER_SCSIID},
                                     {ENOENT, RM_STATUS_ERROR_SCSIID_BOUND},
                                     {EIO, RM_STATUS_ERROR_RESOURCE_ALLOCATION},
                                     {EINVAL, RM_STATUS_ERROR_WRONG_BIND_TYPE}},
                                    /*otherwise=*/RM_STATUS_ERROR_SET_PBIND};
  const BindMethod* const method = findMethod(&BindMethod::bindingType, entry.type);
  if (method == nullptr) return RM_STATUS_ERROR_WRONG_BIND_TYPE;

  const void* identifier = &entry.FcpId.FcId;
  if (entry.type == HBA_BIND_TO_WWNN) identifier = &entry.FcpId.NodeWWN;
  if (entry.type == HBA_BIND_TO_WWPN) identifier = &entry.FcpId.PortWWN;
  errno = 0;
  if (AddBind(board, method->letter, identifier, entry.ScsiId.ScsiTargetNumber) == HLK_OK) return RM_STATUS_OK;
  return kErrorNumbers(static_cast<uint32_t>(errno));
}

/// Runs `work` for a driver that keeps bindings. With most others there is nothing to do.
template <class Work>
RM_STATUS ifDriverBinds(const HBA_NAME& wwpn, HBA_HANDLE handle, Work work) {
  uint32_t type = 0;
  if (const RM_STATUS status = GetDriverType(wwpn, handle, &type); status != RM_STATUS_OK) return status;
  if (type == kDriverSolarisV3) return RM_STATUS_ERROR_TARGET_MODE;
  return hasDriverBindings(type) ? work() : RM_STATUS_OK;
}

}  // namespace

const BindMethod* findMethod(uint32_t BindMethod::*numbering, uint32_t value) {
  const auto* const method = std::ranges::find(kMethods, value, numbering);
  return method != std::end(kMethods) ? method : nullptr;
}

RM_STATUS Cvn_GetBindingCapability(HBA_HANDLE handle, HBA_NAME wwpn, uint32_t* capability) {
  return unlessTargetMode(HBA_GetBindingCapability, handle, wwpn, capability);
}

RM_STATUS Cvn_GetPersistentBindingV2(HBA_HANDLE handle, HBA_NAME wwpn, HBA_FCPBINDING2* list) {
  return unlessTargetMode(HBA_GetPersistentBindingV2, handle, wwpn, list);
}

RM_STATUS Cvn_SetPersistentBindingV2(HBA_HANDLE handle, HBA_NAME wwpn, HBA_FCPBINDING2* list) {
  return unlessTargetMode(HBA_SetPersistentBindingV2, handle, wwpn, list);
}

RM_STATUS Cvn_RemovePersistentBinding(HBA_HANDLE handle, HBA_NAME wwpn, HBA_FCPBINDING2* list) {
  return unlessTargetMode(HBA_RemovePersistentBinding, handle, wwpn, list);
}

RM_STATUS Cvn_RemoveAllPersistentBindings(HBA_HANDLE handle, HBA_NAME wwpn) {
  return unlessTargetMode(HBA_RemoveAllPersistentBindings, handle, wwpn);
}

RM_STATUS readStoredBindings(HBA_HANDLE handle, HBA_NAME wwpn, HBA_FCPBINDING2& list) {
  const uint32_t capacity = list.NumberOfEntries;
  auto scratch = scratchList<HBA_FCPBINDING2>(capacity);
  if (!scratch) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  const RM_STATUS status = Cvn_GetPersistentBindingV2(handle, wwpn, scratch.get());
  if (status == RM_STATUS_ERROR_MORE_DATA) list.NumberOfEntries = scratch->NumberOfEntries;
  if (status != RM_STATUS_OK) return status;

  list.NumberOfEntries = std::min(scratch->NumberOfEntries, capacity);
  const HBA_FCPBINDINGENTRY2* stored = scratch->entry;
  for (HBA_FCPBINDINGENTRY2& entry : entriesOf(list)) {
    copyBinding(*stored, entry);
    entry.status = stored++->status;
  }
  return RM_STATUS_OK;
}

RM_STATUS removeStoredBindings(HBA_NAME wwpn, HBA_FCPBINDING2& list) {
  Request request(list);
  if (!request) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  const HbaHandle hba(wwpn);
  if (!hba) return RM_STATUS_ERROR_ILLEGAL_WWN;

  traceText(LogBit::Errors, "\nLRM_RemovePersistentBinding: Calling HBA_RemovePersistentBinding");
  const RM_STATUS status = Cvn_RemovePersistentBinding(hba.get(), wwpn, request.list());
  traceText(LogBit::Errors,
            "\nLRM_RemovePersistentBinding: Back from HBA_RemovePersistentBinding. status=%08x, pTargets_entries=%08x",
            status, request.list()->NumberOfEntries);
  if (status != RM_STATUS_OK) return status;

  request.forEachPair([](auto& original, const auto& copy) {
    original.status = copy.status;
    traceText(LogBit::Errors,
              "\nLRM_RemovePersistentBinding: Back from HBA_HBA_RemovePersistentBinding. Entry_status=%08x, "
              "pBindingentry_status=%08x",
              copy.status, original.status);
  });
  return RM_STATUS_OK;
}

RM_STATUS setBindings(HBA_NAME wwpn, uint32_t mode, HBA_FCPBINDING2& list) {
  if (mode == RM_BIND_NOTHING) return RM_STATUS_OK;
  if (mode == RM_BIND_AT_REBOOT) return storeBindings(wwpn, list);
  const RM_STATUS now = passResult(SetPersistentBindingsImmediate(wwpn, list));
  if (mode == RM_BIND_NOW) return now;

  const RM_STATUS stored = storeBindings(wwpn, list);
  if (stored == RM_STATUS_ERROR_SET_PBIND) return now;
  return stored == RM_STATUS_OK && now == RM_STATUS_ERROR_TARGET_MODE ? now : stored;
}

RM_STATUS GetCurrentPersistentBindings(HBA_NAME wwpn, HBA_HANDLE handle, HBA_FCPBINDING2& list) {
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;
  return ifDriverBinds(wwpn, handle, [&] { return GetUnixCurPersistentBindings(*board, list); });
}

RM_STATUS GetUnixCurPersistentBindings(uint32_t board, HBA_FCPBINDING2& list) {
  constexpr uint32_t kMostTargets = 255;
  ListBuffer<HLK_BIND_LIST, HLK_BIND_ENTRY> rows(kMostTargets);
  if (!rows) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  rows->count = kMostTargets;
  if (const uint32_t result = GetFcpBindList(board, rows.get()); result != HLK_OK) return result;

  const auto entries = entriesOf(list);
  uint32_t count = 0;
  for (const HLK_BIND_ENTRY& row : std::span(rows->entries, rows->count)) {
    if ((row.flags & (HLK_BIND_MAPPED | HLK_BIND_AUTOMAPPED)) != HLK_BIND_MAPPED) continue;
    if (count < entries.size()) entries[count] = bindingFrom(row);
    ++count;
  }
  list.NumberOfEntries = count;
  return count > entries.size() ? RM_STATUS_ERROR_MORE_DATA : RM_STATUS_OK;
}

RM_STATUS SetPersistentBindingsImmediate(HBA_NAME wwpn, HBA_FCPBINDING2& list) {
  const HbaHandle hba(wwpn);
  if (!hba) return RM_STATUS_ERROR_ILLEGAL_WWN;
  return ifDriverBinds(wwpn, hba.get(), [&] { return SetUnixPbindingsImmediate(wwpn, hba.get(), list); });
}

RM_STATUS SetUnixPbindingsImmediate(HBA_NAME wwpn, HBA_HANDLE /*handle*/, HBA_FCPBINDING2& list) {
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;
  for (HBA_FCPBINDINGENTRY2& entry : entriesOf(list)) entry.status = bindNow(*board, entry);
  return RM_STATUS_OK;
}

void SwapBindingData(void* destination, const void* source, uint32_t length) {
  traceLine(LogBit::Errors, "SwapBindingData: length=%u", length);
  ByteReader in(bytesAt(source, length));
  ByteWriter out(mutableBytesAt(destination, length));
  while (in.remaining() >= sizeof(HBA_FCPBINDINGENTRY2)) {
    HBA_FCPBINDINGENTRY2 entry;
    copyBytes(mutableBytesOf(entry), in.take(sizeof entry));
    if (gHostEndian == 0) {
      for (uint32_t* number : {&entry.type, &entry.ScsiId.ScsiBusNumber, &entry.ScsiId.ScsiTargetNumber,
                               &entry.ScsiId.ScsiOSLun, &entry.FcpId.FcId, &entry.status}) {
        *number = swap32(*number);
      }
      std::ranges::reverse(mutableBytesOf(entry.FcpId.FcpLun));
    }
    out.write(entry);
  }
}

}  // namespace hbarm

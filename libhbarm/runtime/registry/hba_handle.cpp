#include "runtime/registry/hba_handle.h"

#include <mutex>

#include "runtime/log.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/port_queries.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

/// The standard lets a vendor library write so much.
constexpr size_t kAdapterNameSize = 256;

std::mutex openCloseMutex;
std::mutex countMutex;

bool hasNodeName(HBA_HANDLE handle, uint32_t board, const HBA_NAME& name) {
  HBA_ADAPTERATTRIBUTES attributes{};
  const PortLock lock(board);
  return HBA_GetAdapterAttributes(handle, &attributes) == HBA_STATUS_OK && attributes.NodeWWN == name;
}

HBA_HANDLE findByNodeName(const HBA_NAME& name) {
  for (uint32_t index = 0; index < GetNumberOfHbaAdapters(); ++index) {
    const uint32_t board = CvnHbaApiBrdNumToBrdNum(index);
    if (board == RM_NO_BOARD) continue;
    HbaHandle hba = HbaHandle::at(index);
    if (hba && hasNodeName(hba.get(), board, name)) return hba.release();
  }
  return 0;
}

}  // namespace

uint32_t GetNumberOfHbaAdapters() {
  const std::lock_guard lock(countMutex);
  return HBA_GetNumberOfAdapters();
}

RM_STATUS OpenLocalAdapter(uint32_t adapterIndex, HBA_HANDLE* handle) {
  char name[kAdapterNameSize] = {};
  const std::lock_guard lock(openCloseMutex);
  *handle = HBA_GetAdapterName(adapterIndex, name) == HBA_STATUS_OK ? HBA_OpenAdapter(name) : 0;
  trace(LogBit::Locks, "OpenLocalAdapter: adapterName: %s, adapterHandle: %x", name, *handle);
  return *handle != 0 ? RM_STATUS_OK : RM_STATUS_ERROR_INVALID_HANDLE;
}

RM_STATUS CloseLocalAdapter(HBA_HANDLE handle) {
  const std::lock_guard lock(openCloseMutex);
  HBA_CloseAdapter(handle);
  return RM_STATUS_OK;
}

HBA_HANDLE findHbaByWwn(const HBA_NAME& name, uint32_t mode) {
  if (mode != kFindByPortName) return findByNodeName(name);
  const uint32_t index = CvnGetHbaApiBoardNumber(name);
  return index != RM_NO_BOARD ? HbaHandle::at(index).release() : 0;
}

HBA_HANDLE CvnHbaNameToHbaApiBrdNum(const HBA_NAME& name) {
  if (const HBA_HANDLE handle = findHbaByWwn(name, kFindByPortName)) return handle;
  HBA_NAME sibling{};
  return CvnGetFcoeWwpn(name, &sibling) == RM_STATUS_OK ? findHbaByWwn(sibling, kFindByPortName) : 0;
}

}  // namespace hbarm

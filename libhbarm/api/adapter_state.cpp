/*
 * Answers two adapter queries under the port's lock: a read of PCI configuration space and the
 * reset-needed state. Both entry points hand their adapter command to one helper, which looks up
 * the board number and runs the command only once the lock is obtained; otherwise the caller gets
 * the lock's status.
 */
#include <hbarm/adapter_state.h>
#include <hlk/raw_access.h>
#include <hlk/status.h>

#include "adapter/sli/firmware_status.h"
#include "api/port/announced_lock.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

template <class Read>
RM_STATUS underPortLock(const HBA_NAME& wwpn, const char* operation, Read read) {
  const uint32_t board = CvnGetBoardNumber(wwpn);
  const PortLock lock = announcedLock(board, operation);
  return lock ? read(board) : lock.status();
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_GetPCIConfigInfo(HBA_NAME wwpn, void* buffer, uint32_t /*bufferSize*/, uint32_t offset, uint32_t length) {
  return underPortLock(wwpn, __func__, [&](uint32_t board) {
    return HLK_ReadPciCfg(board, buffer, offset, length) == HLK_OK ? RM_STATUS_OK : RM_STATUS_ERROR;
  });
}

RM_STATUS CRM_GetResetNeededStatus_V1(HBA_NAME wwpn, RM_RESET_NEEDED_STATUS* needed) {
  return underPortLock(wwpn, __func__, [&](uint32_t board) { return SLI_CFG_GetResetNeededStatus_V1(board, needed); });
}

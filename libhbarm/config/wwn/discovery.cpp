#include "config/wwn/discovery.h"

#include "config/wwn/manager.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/hba_handle.h"

namespace hbarm {
namespace {

constexpr std::pair<uint32_t, const char*> kPortTypes[] = {
    {2, "\"Other\""},
    {3, "\"Not Present\""},
    {5, "\"N_Port (Fabric)\""},
    {6, "\"NL_Port (Public Loop)\""},
    {7, "\"FL_Port\""},
    {8, "\"FPort (Fabric Port)\""},
    {9, "\"E_Port (Fabric Expansion port)\""},
    {10, "\"G_Port (Generic Fabric Port)\""},
    {20, "\"L_Port (Private Loop)\""},
    {21, "\"Point to Point\""},
    {0xFFF0, "\"Virtual WWPN\""},
    {0xFFF1, "\"Virtual WWNN\""},
    {0xFFF2, "\"Target WWPN on virtual port\""},
    {0xFFF3, "\"Target WWNN on virtual port\""},
};

void addNames(const HBA_PORTATTRIBUTES& port, uint32_t board, std::vector<CCvnWWNDisco>& found) {
  found.emplace_back(port.PortWWN, port.PortType, /*namesPort=*/true, board);
  found.emplace_back(port.NodeWWN, port.PortType, /*namesPort=*/false, board);
}

}  // namespace

const char* CCvnWWNDisco::getPortTypeString() const {
  for (const auto& [type, label] : kPortTypes) {
    if (type == portType) return label;
  }
  return "\"Unknown\"";
}

// A port that another holds, for a download, a test or by a stopped process, is left out rather than waited for, as a
// server's refused lock leaves it out: the wait would hold up every change and the library's stop. A name in use on
// that port's fabric is still seen from every other port on it.
void CCvnWWNMgmt::discoverThrough(uint32_t board, std::vector<CCvnWWNDisco>& found) const {
  const HbaHandle hba = HbaHandle::at(CvnBrdNumToHbaApiBrdNum(board));
  if (!hba) return;
  const FreePortLock lock(board);
  if (!lock) {
    note("[WWNMgmtChange(DiscoveryProc)] Board %u is held by another: its fabric is left out of the discovery.", board);
    return;
  }

  HBA_PORTATTRIBUTES own{};
  if (HBA_GetAdapterPortAttributes(hba.get(), 0, &own) == HBA_STATUS_ERROR_STALE_DATA) {
    note("[WWNMgmtChange(DiscoveryProc)] HBA_GetAdapterPortAttributes STALE ");
    HBA_RefreshInformation(hba.get());
    HBA_GetAdapterPortAttributes(hba.get(), 0, &own);
  }
  if (own.NumberofDiscoveredPorts == 0) {
    note("[WWNMgmtChange(DiscoveryProc)] NumberofDiscoveredPorts = 0 ");
    return addNames(own, board, found);
  }

  note("[WWNMgmtChange(DiscoveryProc)] cPortAttributes.NumberofDiscoveredPorts = %u", own.NumberofDiscoveredPorts);
  for (uint32_t index = 0; index < own.NumberofDiscoveredPorts && !ThreadsTerminated(); ++index) {
    HBA_PORTATTRIBUTES remote{};
    const auto read = [&] { return HBA_GetDiscoveredPortAttributes(hba.get(), 0, index, &remote); };
    if (const HBA_STATUS status = read(); status != HBA_STATUS_OK) {
      note("[WWNMgmtChange(DiscoveryProc)] HBA_GetDiscoveredPortAttributes != HBA_STATUS_OK");
      if (status != HBA_STATUS_ERROR_STALE_DATA) continue;
      HBA_RefreshInformation(hba.get());
      if (read() != HBA_STATUS_OK) continue;
    }
    addNames(remote, board, found);
    if (!isZero(remote.FabricName))
      found.emplace_back(remote.FabricName, remote.PortType, /*namesPort=*/false, RM_NO_BOARD);
  }
}

void CCvnWWNMgmt::discoverIfAsked() try {
  std::unique_lock lock(handOverLock_);
  if (!m_bDoingDiscovery) return;
  lock.unlock();

  note("[WWNMgmtChange(DiscoveryProc)] m_bDoingDiscovery == CVN_TRUE ");
  std::vector<CCvnWWNDisco> found;
  for (uint32_t board = 0; board < m_numBoards && !ThreadsTerminated(); ++board) discoverThrough(board, found);

  lock.lock();
  m_discoveredPorts = std::move(found);
  m_bDoingDiscovery = false;
  m_bDiscoveryDone = true;
} catch (const std::exception&) {
  // The caller's next attempt asks again.
  const std::lock_guard guard(handOverLock_);
  m_bDoingDiscovery = false;
}

}  // namespace hbarm

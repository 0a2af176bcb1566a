// Bringing the cached properties of a function, its port and its adapter up to date.
#include <utility>

#include "cna/manager/manager.h"
#include "cna/model/adapter.h"

namespace hbarm {
namespace {

RM_STATUS refreshEverything(CnaFunction& function) {
  if (function.SkipFullRefresh) return RM_STATUS_OK;
  RM_STATUS status = function.Adapter != nullptr ? function.Adapter->GetProps() : RM_STATUS_ERROR;
  if (status == RM_STATUS_OK) status = function.Port != nullptr ? function.Port->GetProps() : RM_STATUS_ERROR;
  return status == RM_STATUS_OK ? function.GetProps(true) : status;
}

}  // namespace

RM_STATUS CCvnCNAMgmt::RefreshCNAAttrs(HBA_NAME name, uint32_t what) {
  CnaFunction* function = GetCnaFunction(name);
  if (function == nullptr) return RM_STATUS_ERROR;
  if (what == RM_CNA_REFRESH_LINK && function->Port != nullptr) {
    function->Port->UpdatePhysicalLinkStatus();
    return function->UpdateLogicalLinkStatus();
  }
  if (what == RM_CNA_REFRESH_ALL) return refreshEverything(*function);

  if (!refreshIsDue(*function)) return RM_STATUS_OK;
  const bool both = what == RM_CNA_REFRESH_ADAPTER_AND_PORT;
  const bool adapterRead = (both || what == RM_CNA_REFRESH_ADAPTER) && GetAdapterAttrs(name);
  const bool portRead = (both || what == RM_CNA_REFRESH_PORT) && GetPhysicalAttrs(name);
  if (!adapterRead && !portRead) return RM_STATUS_ERROR;

  const std::lock_guard guard(lock_);
  function->LastRefreshTime = steadyNow();
  return RM_STATUS_OK;
}

bool CCvnCNAMgmt::refreshIsDue(const CnaFunction& function) {
  const std::lock_guard guard(lock_);
  return std::exchange(forceRefresh_, false) || !isFresh(function.LastRefreshTime);
}

void CCvnCNAMgmt::forceNextRefresh() {
  const std::lock_guard guard(lock_);
  forceRefresh_ = true;
}

bool CCvnCNAMgmt::GetAdapterAttrs(HBA_NAME name) const {
  CnaAdapter* adapter = GetCnaAdapter(name);
  return adapter != nullptr && adapter->GetProps() == RM_STATUS_OK;
}

bool CCvnCNAMgmt::GetPhysicalAttrs(HBA_NAME name) const {
  CnaFunction* function = GetCnaFunction(name);
  if (function == nullptr) return false;
  if (function->Port != nullptr) function->Port->GetProps();
  return function->GetProps(false) == RM_STATUS_OK;
}

}  // namespace hbarm

#include <hbarm/converged.h>
#include <hbarm/copper_phy.h>
#include <hbarm/mal/base_t.h>

#include "runtime/log.h"

using namespace hbarm;

namespace {

// These calls trace to the console, not to the log.

void announce(const char* caller = __builtin_FUNCTION()) {
  if (logging(LogBit::BaseT)) rm_printf("\n%s(): executing...", caller);
}

RM_STATUS reported(const char* callee, RM_STATUS status, const char* caller = __builtin_FUNCTION()) {
  if (status != RM_STATUS_OK && logging(LogBit::BaseT)) rm_printf("\n%s(): %s() returned %d", caller, callee, status);
  return status;
}

}  // namespace

RM_STATUS GetTags_10GBaseT(HBA_NAME name, uint32_t* adapterTag, uint32_t* portTag) {
  return reported("CVN_CNA_GetPortDiscoConfigTags", CvnGetCNAPortDiscoConfigTags(name, adapterTag, portTag));
}

RM_STATUS CRM_DiagSetNVP(HBA_NAME name, uint32_t nvp) {
  announce();
  MAL_TAG adapter = MAL_ROOT_TAG;
  MAL_TAG port = MAL_ROOT_TAG;
  if (const RM_STATUS status = GetTags_10GBaseT(name, &adapter, &port)) return status;
  return reported("MAL_10GBaseT_SetCableNVP", MAL_10GBaseT_SetCableNVP(port, nvp));
}

RM_STATUS CRM_SetAdvertisedLineRate(HBA_NAME name, uint64_t /*lineRate*/) {
  announce();
  MAL_TAG adapter = MAL_ROOT_TAG;
  MAL_TAG port = MAL_ROOT_TAG;
  return GetTags_10GBaseT(name, &adapter, &port);
}

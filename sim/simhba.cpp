/*
 * Hands the caller the simulator's table of entry points and reports success.
 */
#include "sim/hbaapi/vendor_library.h"

HBA_STATUS HBA_RegisterLibraryV2(HBA_ENTRYPOINTSV2* table) {
  *table = sim::entryPoints();
  return HBA_STATUS_OK;
}

#include "config/parameters/driver_type.h"

#include "api/attributes/builders.h"
#include "base/text.h"
#include "runtime/log.h"
#include "runtime/registry/hba_handle.h"

namespace hbarm {

RM_STATUS GetLinuxDriverType(HBA_NAME wwpn, HBA_HANDLE /*handle*/, uint32_t* type) {
  constexpr uint32_t kFirstNativeVersion = 8;
  *type = kDriverVmware;
  const ScratchList adapter(buildHbaAttributes, wwpn);
  if (adapter.status() != RM_STATUS_OK) {
    traceLine(LogBit::Errors, "error back from  buildHbaAttributes; status = %x\n", adapter.status());
    return adapter.status();
  }
  const std::string_view version = adapter.text(RM_ATTR_DRIVER_VERSION);
  if (contains(version, ".") && leadingNumber<uint32_t>(version) >= kFirstNativeVersion) *type = kDriverVmwareNative;
  return RM_STATUS_OK;
}

RM_STATUS GetDriverType(HBA_NAME wwpn, HBA_HANDLE handle, uint32_t* type) {
  return GetLinuxDriverType(wwpn, handle, type);
}

RM_STATUS driverTypeOf(HBA_NAME wwpn, uint32_t& type) {
  const HbaHandle hba(wwpn);
  return hba ? GetDriverType(wwpn, hba.get(), &type) : RM_STATUS_ERROR_ILLEGAL_WWN;
}

RM_STATUS checkDriverType(HBA_NAME wwpn) {
  const HbaHandle hba(wwpn);
  if (!hba) return RM_STATUS_ERROR_ILLEGAL_WWN;
  uint32_t type = 0;
  return GetDriverType(wwpn, hba.get(), &type) == RM_STATUS_OK ? RM_STATUS_OK : RM_STATUS_ERROR_GET_DRIVER_TYPE;
}

RM_STATUS GetDriverTypeByBoard(uint32_t /*board*/, uint32_t* type) {
  *type = kDriverVmware;
  return RM_STATUS_OK;
}

RM_STATUS GetWinDriverNameByBoard(uint32_t /*board*/, char* /*name*/) { return RM_STATUS_ERROR; }

}  // namespace hbarm

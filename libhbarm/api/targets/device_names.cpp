#include "api/targets/device_names.h"

#include <mutex>
#include <vector>

#include "api/targets/mapping.h"
#include "base/text.h"
#include "config/parameters/driver_type.h"
#include "runtime/files/file_names.h"
#include "runtime/registry/hba_handle.h"
#include "runtime/steady_clock.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

/// The mapping of the port that was asked about last.
struct NameCache {
  struct Entry {
    HBA_NAME target;
    uint64_t lun;
    std::string name;
  };

  bool serves(const HBA_NAME& port) const {
    constexpr std::chrono::seconds kLifetime{300};
    return !entries.empty() && wwpn == port && steadyNow() - filledAt < kLifetime;
  }

  HBA_NAME wwpn{};
  SteadyTime filledAt;
  std::vector<Entry> entries;
};

std::mutex cacheMutex;
NameCache CachedNames;

bool mappingHasNames(uint32_t driverType) {
  return isWindowsDriver(driverType) || driverType == kDriverSolarisV1 || driverType == kDriverSolarisV2 ||
         driverType == kDriverLinuxV2 || driverType == kDriverVmwareV2 || driverType == kDriverVmwareNative;
}

RM_STATUS readNames(HBA_HANDLE handle, std::vector<NameCache::Entry>& names) {
  constexpr size_t kLongestName = 255;
  uint32_t capacity = 32;
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto mapping = scratchList<HBA_FCPTARGETMAPPING>(capacity);
    if (!mapping) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
    const HBA_STATUS status = HBA_GetFcpTargetMapping(handle, mapping.get());
    if (status == HBA_STATUS_OK) {
      for (const auto& [scsiId, fcpId] : entriesOf(*mapping.get(), capacity)) {
        names.push_back({fcpId.PortWWN, static_cast<uint64_t>(fcpId.FcpLun),
                         std::string(textOf(scsiId.OSDeviceName).substr(0, kLongestName))});
      }
      return RM_STATUS_OK;
    }
    if (status != HBA_STATUS_ERROR_MORE_DATA) break;
    capacity = mapping->NumberOfEntries;
  }
  return RM_STATUS_ERROR;
}

RM_STATUS refill(NameCache& cache, const HBA_NAME& wwpn) try {
  cache = {};
  const HbaHandle hba(wwpn);
  if (!hba) return RM_STATUS_ERROR_ILLEGAL_WWN;
  uint32_t driverType = 0;
  if (const RM_STATUS status = GetDriverType(wwpn, hba.get(), &driverType); status != RM_STATUS_OK) return status;
  if (!mappingHasNames(driverType)) return RM_STATUS_OK;

  std::vector<NameCache::Entry> names;
  const RM_STATUS status = readNames(hba.get(), names);
  if (status == RM_STATUS_OK) cache = {wwpn, steadyNow(), std::move(names)};
  return status;
} catch (const std::bad_alloc&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

}  // namespace

RM_STATUS getCachedOsDeviceName(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, std::string& name, bool refresh) {
  name.clear();
  const std::lock_guard lock(cacheMutex);
  if (refresh || !CachedNames.serves(wwpn)) {
    if (const RM_STATUS status = refill(CachedNames, wwpn); status != RM_STATUS_OK) return status;
  }
  for (const NameCache::Entry& entry : CachedNames.entries) {
    if (entry.target != target || entry.lun != lun) continue;
    name = entry.name;
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR_WWN_NOT_FOUND;
}

RM_STATUS getOSDeviceName(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, std::string& name) {
  const RM_STATUS status = getCachedOsDeviceName(wwpn, target, lun, name, /*refresh=*/false);
  if (status != RM_STATUS_ERROR_WWN_NOT_FOUND) return status;
  return getCachedOsDeviceName(wwpn, target, lun, name, /*refresh=*/true);
}

RM_STATUS getSysfsTargetOSDeviceName(uint32_t host, uint32_t channel, uint32_t target, std::string& name) {
  const std::string remotePorts = "/sys/class/fc_remote_ports/";
  const std::string wanted = formatText("target%d:%d:%d", host, channel, target);
  for (const std::string& port : namesIn(remotePorts)) {
    if (!port.starts_with("rport") || std::ranges::count(namesIn(remotePorts + port + "/device"), wanted) == 0)
      continue;
    name = port;
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR;
}

}  // namespace hbarm

#pragma once

#include <hbarm/types.h>

namespace hbarm {

inline constexpr uint32_t kNoPciDomain = 0xFFFFFFFF;

/// The PCI domain of the Fibre Channel port, or kNoPciDomain.
uint32_t GetDomainNumber(const HBA_NAME* wwpn);

/// This platform has no sysfs library: always kNoPciDomain.
uint32_t GetDomainNumUsingLibSysFS(const HBA_NAME* wwpn);
uint32_t GetDomainNumUsingSysDir(const HBA_NAME* wwpn);

}  // namespace hbarm

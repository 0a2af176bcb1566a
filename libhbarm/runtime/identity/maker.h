#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/maker_ids.h"

namespace hbarm {

/// Whether the eight bytes of a WWN carry the maker's OUI.
inline bool IsVorkadPort(const uint8_t* wwn) { return std::equal(maker::kOui.begin(), maker::kOui.end(), wwn + 2); }

/// The HBA API of this platform lists no other maker's adapters.
constexpr bool IsVorkadHBA(uint32_t /*handle*/) { return true; }

}  // namespace hbarm

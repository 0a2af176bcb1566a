// The groups of adapters for which a common feature is not simply granted.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace hbarm {

/// One group: the entries that select it, then its "name=answer" entries.
struct CSubFeatureList {
  void InitSubList(std::string_view entry) { entries.push_back(entry); }

  std::vector<std::string_view> entries;
};

std::vector<CSubFeatureList> parseFeatureOverrides();

/// None when no group speaks of this feature for this port.
std::optional<uint32_t> featureOverride(std::span<const CSubFeatureList> groups, std::string_view feature,
                                        uint16_t deviceId, bool comstar);

}  // namespace hbarm

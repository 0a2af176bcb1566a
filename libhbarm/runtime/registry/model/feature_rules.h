#pragma once

#include "runtime/registry/port_model.h"

namespace hbarm {

/// The first tag that the override table has no say in.
inline constexpr HBA_FEATURE_TAG kFirstSpecialTag = 100;

struct FeatureRule {
  Feature feature;
  const char* name;
  /// For a Fibre Channel port. A few rules send a command to the adapter.
  bool (*holds)(const HbaPort& port);
  /// It follows the driver's feature bits, which can change while the process runs.
  bool onDemand = false;
};

/// Null for a tag without a name.
const FeatureRule* featureRuleOf(HBA_FEATURE_TAG tag);

bool runsTargetDriver(const HbaPort& port);

}  // namespace hbarm

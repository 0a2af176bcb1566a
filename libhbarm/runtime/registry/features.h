// The feature questions, as the library asks them of itself.
#pragma once

#include <hbarm/features.h>

#include <optional>

#include "runtime/registry/feature_tags.h"

namespace hbarm {

using ::_IntGetHBAFeature;

inline RM_STATUS _IntGetHBAFeature(HBA_NAME name, Feature feature, uint32_t* value) {
  return _IntGetHBAFeature(name, tagOf(feature), value);
}

/// None when the query fails.
inline std::optional<uint32_t> featureAnswer(HBA_NAME name, Feature feature) {
  uint32_t answer = 0;
  return _IntGetHBAFeature(name, feature, &answer) == RM_STATUS_OK ? std::optional(answer) : std::nullopt;
}

/// The query succeeds and answers exactly 1.
inline bool hasFeature(HBA_NAME name, Feature feature) { return featureAnswer(name, feature) == kFeaturePresent; }

/// The gate: the query succeeds and answers 0. A failed query passes, and the operation then fails in its own way.
inline bool lacksFeature(HBA_NAME name, Feature feature) { return featureAnswer(name, feature) == kFeatureAbsent; }

// The same two by board number. Both are false for a board without a name.
bool boardHasFeature(uint32_t board, Feature feature);
bool boardLacksFeature(uint32_t board, Feature feature);

}  // namespace hbarm

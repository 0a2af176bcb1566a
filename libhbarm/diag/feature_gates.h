// Which features a diagnostic request needs. A feature that cannot be asked about never refuses.
#pragma once

#include <initializer_list>

#include "runtime/registry/features.h"

namespace hbarm {

/// Feature::Comstar, target mode, refuses when the port has it; any other feature when the port lacks it.
struct Gate {
  Gate(Feature feature, bool applies = true) : feature(feature), applies(applies) {}

  Feature feature;
  bool applies;
};

/// The refusal of the first closed gate, or RM_STATUS_OK. Asks about each feature by itself.
RM_STATUS checkGates(HBA_NAME wwpn, std::initializer_list<Gate> gates);

/// The same from one reading of the port's whole feature list.
RM_STATUS checkListedGates(HBA_NAME wwpn, std::initializer_list<Gate> gates);

}  // namespace hbarm

#pragma once

#include "runtime/registry/port_queries.h"

namespace hbarm {

/// The answers of MapInterfaceType that rules depend on.
enum class InterfaceType : uint32_t {
  Unknown = 0,
  Sfp1G = 3,
  SfpPlus = 4,
  BaseT1G = 8,
  BaseX1G = 9,
  Sgmii = 10,
  Qsfp = 11
};

inline InterfaceType interfaceTypeOf(const char* name) { return InterfaceType{MapInterfaceType(name)}; }

}  // namespace hbarm

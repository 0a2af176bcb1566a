#pragma once

#include <map>
#include <string>

namespace test {

/// Named pieces of state, each as its bytes: "port 0/region 4", "tree/Melvant0/NICPhysicalHBA0".
using State = std::map<std::string, std::string>;

/// What the libraries can change in the simulated adapters and the property tree. Counters are left out.
State hardwareState();

}  // namespace test

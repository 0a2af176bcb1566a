// The two halves of building the port model. Neither may ask a feature: the model that would answer is not there yet.
#pragma once

#include "runtime/registry/port_model.h"

namespace hbarm {

/// Reads the ports of the board map. What cannot be read keeps its initial value. `log` may be null.
std::unique_ptr<PortModel> discoverPorts(uint32_t boardCount, HBAFeatureLogFile* log);

/// Groups the ports into adapters, names them, and groups the adapters that share a serial number.
void InitHBAMgmt(PortModel& model);

}  // namespace hbarm

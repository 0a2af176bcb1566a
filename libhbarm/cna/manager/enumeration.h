#pragma once

#include <memory>
#include <vector>

#include "cna/model/adapter.h"

namespace hbarm {

/// The converged adapters of this host, constructed but not yet initialised. `log` may be null.
std::vector<std::unique_ptr<CnaAdapter>> enumerateConvergedAdapters(HBAFeatureLogFile* log, CCvnCNAMgmt* manager);

}  // namespace hbarm

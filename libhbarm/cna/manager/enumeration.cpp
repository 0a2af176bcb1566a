#include "cna/manager/enumeration.h"

namespace hbarm {

// This platform has no zari provider through which a controller could be found.
std::vector<std::unique_ptr<CnaAdapter>> enumerateConvergedAdapters(HBAFeatureLogFile* /*log*/,
                                                                    CCvnCNAMgmt* /*manager*/) {
  return {};
}

}  // namespace hbarm

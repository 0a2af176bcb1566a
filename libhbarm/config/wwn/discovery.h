// The names that are in use on the fabric, which a new port name must not repeat.
#pragma once

#include <hbarm/types.h>

#include "base/namespace.h"

namespace hbarm {

class CCvnWWNDisco {
 public:
  CCvnWWNDisco() = default;
  CCvnWWNDisco(const HBA_NAME& name, uint32_t type, bool namesPort, uint32_t foundBy)
      : wwn(name), portType(type), isPortName(namesPort), board(foundBy) {}
  CCvnWWNDisco(const CCvnWWNDisco&) = default;
  CCvnWWNDisco& operator=(const CCvnWWNDisco&) = default;
  virtual ~CCvnWWNDisco() = default;

  /// In double quotes.
  const char* getPortTypeString() const;

  HBA_NAME wwn{};
  uint32_t portType = HBA_PORTTYPE_UNKNOWN;
  bool isPortName = false;
  uint32_t board = RM_NO_BOARD;  ///< Through which the name was found; none for a fabric's name.
};

}  // namespace hbarm

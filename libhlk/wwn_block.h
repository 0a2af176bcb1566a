#pragma once

#include <hlk/snia.h>

#include <cstdint>

namespace hlk {

/// How a request names a remote or virtual port to the driver.
struct WwnBlock {
  uint8_t reserved0[8];
  HBA_WWN wwpn;
  HBA_WWN wwnn;
  uint8_t reserved1[4];
};
static_assert(sizeof(WwnBlock) == 28);

}  // namespace hlk

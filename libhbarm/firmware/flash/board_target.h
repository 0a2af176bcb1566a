#pragma once

#include <hlk/driver_info.h>

#include "firmware/checks/program_checks.h"

namespace hbarm {

/// Asks a board what the image checks need to know, and owns the text that the target refers to.
class BoardTarget : public ImageTarget {
 public:
  explicit BoardTarget(uint32_t board);
  BoardTarget(const BoardTarget&) = delete;
  BoardTarget& operator=(const BoardTarget&) = delete;

 private:
  HLK_VPD_INFO vpd_{.version = HLK_VPD_VERSION};
};

}  // namespace hbarm

#include "firmware/flash/board_target.h"

#include "base/text.h"
#include "runtime/identity/vpd_program_types.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

namespace hbarm {

BoardTarget::BoardTarget(uint32_t board) {
  family = AdapterFamily(board);
  oemPlatform = boardHasFeature(board, Feature::OemPlatform);
  if (CVNHLKGetVPD(board, &vpd_) == HLK_OK) vpdProgramTypes = textOf(vpd_.programTypes);
}

}  // namespace hbarm

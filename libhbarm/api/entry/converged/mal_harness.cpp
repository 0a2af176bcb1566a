#include <hbarm/mal/harness.h>

#include "runtime/registry/board_map.h"

RM_STATUS LRM_MalTest(HBA_NAME name, uint32_t code, const char* a1, const char* a2, const char* a3, const char* a4,
                      const char* a5, const char* a6) {
  return CRM_MalTest(hbarm::CvnGetBoardNumber(name), code, a1, a2, a3, a4, a5, a6);
}

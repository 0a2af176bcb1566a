#include <hbarm/brevik_test.h>

#include "api/entry/frame.h"

using namespace hbarm;

RM_STATUS LRM_BrevikTest(HBA_NAME wwpn, uint32_t test, const char* p1, const char* p2, const char* p3, const char* p4,
                         const char* p5, const char* /*unused*/) {
  return boardOf(wwpn) ? CRM_BrevikTest(wwpn, test, p1, p2, p3, p4, p5) : RM_STATUS_ERROR_ILLEGAL_WWN;
}

#include <hbarm/transceiver.h>

#include "api/port/trunking.h"
#include "base/bytes.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"

using namespace hbarm;

RM_STATUS LRM_GetSffData(HBA_NAME wwpn, RM_SFF_DATA* data, uint32_t* size) { return CRM_GetSffData(wwpn, data, size); }

RM_STATUS LRM_GetTrunkedSffData(HBA_NAME wwpn, const RM_TRUNK_INFO* trunk, uint32_t* list, uint32_t* entrySize) {
  traceLine(LogBit::Errors, "LRM_GetTrunkedSffData : We here.");
  const bool oneOfTwoTrunks = trunk->trunkState == RM_TRUNK_TWO_LINKS && trunk->trunkWidth > 2;
  const uint32_t firstLink = oneOfTwoTrunks ? firstTrunkLink(CvnGetBoardNumber(wwpn)) : 0;

  const uint32_t count = list[0];
  ByteWriter records(mutableBytesAt(list + 1, count * sizeof(RM_SFF_DATA)));
  RM_STATUS lastFailure = RM_STATUS_ERROR_ARG;
  bool anyRead = false;
  for (uint32_t link = 0; link < count; ++link) {
    RM_SFF_DATA data{};
    uint32_t size = sizeof data;
    if (const RM_STATUS status = CRM_GetTrunkedSffData(wwpn, firstLink + link, &data, &size)) {
      lastFailure = status;
      records.fill(sizeof data);
    } else {
      anyRead = true;
      records.write(data);
    }
  }
  *entrySize = anyRead ? sizeof(RM_SFF_DATA) : 0;
  return anyRead ? RM_STATUS_OK : lastFailure;
}

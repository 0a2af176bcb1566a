// The names of generated virtual ports, which follow from a record in one of the adapter's regions.
#include <hbarm/attribute_tags.h>
#include <hbarm/config_regions.h>
#include <hlk/driver_info.h>
#include <hlk/regions.h>

#include "adapter/port_names.h"
#include "api/npiv/virtual_ports.h"
#include "runtime/log.h"
#include "runtime/registry/port_queries.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

struct VPAUTOGEN_REGION {
  HBA_NAME working_wwpn;
  HBA_NAME working_wwnn;
  uint16_t next_index;
  uint16_t reserved1;
};
static_assert(sizeof(VPAUTOGEN_REGION) == 20);

/// Turns the names into the order in which the region keeps them, and back.
void SwapWWN(VPAUTOGEN_REGION& record) {
  record.working_wwpn = withHalvesReversed(record.working_wwpn);
  record.working_wwnn = withHalvesReversed(record.working_wwnn);
}

void logFields(const char* operation, const VPAUTOGEN_REGION& record) {
  trace(LogBit::Errors, "%s, VPAutoGen working_wwpn: %s", operation, wwnText(record.working_wwpn).c_str());
  trace(LogBit::Errors, "%s, VPAutoGen working_wwnn: %s", operation, wwnText(record.working_wwnn).c_str());
  trace(LogBit::Errors, "%s, VPAutoGen next_index: %4x", operation, record.next_index);
  trace(LogBit::Errors, "%s, VPAutoGen reserved1: %4x", operation, record.reserved1);
}

bool usesRegionCallbacks(uint32_t board) {
  uint32_t sliMode = 0;
  return CvnGetFCAttrInt32ByBoardNum(board, RM_ATTR_SLI_MODE, &sliMode) == RM_STATUS_OK && sliMode >= HLK_SLI_4;
}

/// How one access to the region went.
struct Access {
  const char* call;
  uint32_t status;
  bool uninitialized = false;
};

Access writeRecord(uint32_t board, const VPAUTOGEN_REGION& record) {
  if (!usesRegionCallbacks(board)) {
    return {"BFS_WriteConfigRegion", BFS_WriteConfigRegion(board, RM_REGION_VPORT_AUTOGEN, sizeof record, &record)};
  }
  uint32_t mailboxStatus = 0;
  const uint32_t result =
      HLK_IssueUpdateCfgMBox(board, HLK_UPDATE_REGION, RM_REGION_VPORT_AUTOGEN, &record, sizeof record, &mailboxStatus);
  return {"HLK_IssueUpdateCfgMBox", result != HLK_OK ? result : mailboxStatus};
}

Access readRecord(uint32_t board, VPAUTOGEN_REGION& record) {
  uint32_t length = sizeof record;
  Access read{};
  if (usesRegionCallbacks(board)) {
    const uint32_t result = HLK_IssueDumpMBox(board, HLK_DUMP_REGION, 0, RM_REGION_VPORT_AUTOGEN, 0, &record, &length);
    read = {"HLK_IssueDumpMBox", result, result == HLK_REGION_NOT_INITIALIZED || result == HLK_REGION_EMPTY};
  } else {
    const RM_STATUS status = BFS_ReadConfigRegion(board, RM_REGION_VPORT_AUTOGEN, sizeof record, &length, &record);
    read = {"BFS_ReadConfigRegion", status, status == RM_STATUS_ERROR_REGION_NOT_INITIALIZED};
  }
  if (read.status == RM_STATUS_OK && length < sizeof record) read.status = RM_STATUS_ERROR_BAD_DATA;
  return read;
}

RM_STATUS readOrInitialize(uint32_t board, VPAUTOGEN_REGION& record) {
  Access read = readRecord(board, record);
  if (read.uninitialized) {
    if (const RM_STATUS status = VPAutoGenRegionInitialize(board); status != RM_STATUS_OK) {
      trace(LogBit::Errors, "VPAutoGenGetNext, VPAutoGenRegionInitialize Error %d ", status);
      return RM_STATUS_ERROR_WRITE_AUTOGEN_REGION;
    }
    read = readRecord(board, record);
  }
  if (read.status == RM_STATUS_OK) return RM_STATUS_OK;
  trace(LogBit::Errors, "VPAutoGenGetNext, %s Error %d ", read.call, read.status);
  return RM_STATUS_ERROR_READ_AUTOGEN_REGION;
}

}  // namespace

RM_STATUS VPAutoGenRegionInitialize(uint32_t board) {
  HBA_NAME wwpn{};
  HBA_NAME wwnn{};
  if (const uint32_t status = ReadAdapterWWN(board, CVN_READ_WWN_DEFAULT, wwpn, wwnn); status != RM_STATUS_OK) {
    trace(LogBit::Errors, "VPAutoGenRegionInitialize, ReadAdapterWWN Error %d ", status);
    return RM_STATUS_ERROR_READ_AUTOGEN_REGION;
  }

  VPAUTOGEN_REGION record{.working_wwpn = wwnn, .working_wwnn = wwnn, .next_index = 1};
  trace(LogBit::Errors, "VPAutoGenRegionInitialize, VPAutoGen Writing Config Region for Board %d:", board);
  logFields("VPAutoGenRegionInitialize", record);
  SwapWWN(record);
  const Access write = writeRecord(board, record);
  if (write.status == RM_STATUS_OK) return RM_STATUS_OK;
  trace(LogBit::Errors, "VPAutoGenRegionInitialize, %s Error %d ", write.call, write.status);
  return RM_STATUS_ERROR_WRITE_AUTOGEN_REGION;
}

RM_STATUS VPAutoGenGetNext(HBA_NAME wwpn, HBA_NAME* nextWwpn, HBA_NAME* nextWwnn) {
  if (nextWwpn == nullptr || nextWwnn == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  uint32_t board = RM_NO_BOARD;
  if (const RM_STATUS status = findNpivBoard(wwpn, "VPAutoGenGetNext", board); status != RM_STATUS_OK) return status;
  VPAUTOGEN_REGION record{};
  if (const RM_STATUS status = readOrInitialize(board, record); status != RM_STATUS_OK) return status;

  SwapWWN(record);
  trace(LogBit::Errors, "VPAutoGenGetNext, VPAutoGen Config Region for Board %d:", board);
  logFields("VPAutoGenGetNext", record);
  if (record.next_index > UINT8_MAX) return RM_STATUS_ERROR_AUTOGEN_MAXIMUM;

  // The index advances only when a port is created with these names.
  *nextWwpn = record.working_wwpn;
  nextWwpn->wwn[1] = static_cast<uint8_t>(record.next_index);
  *nextWwnn = record.working_wwnn;
  return RM_STATUS_OK;
}

}  // namespace hbarm

// The adapter's FRU EEPROM, shown in the form of vital product data.
#include <hbarm/attribute_tags.h>
#include <hbarm/converged.h>
#include <hbarm/mal/controller.h>
#include <hbarm/vpd.h>
#include <hlk/driver_info.h>

#include "adapter/identification.h"
#include "adapter/mailbox/commands.h"
#include "adapter/sli/commands.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/port_queries.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

struct FruField {
  std::string_view keyword;
  uint32_t offset;
  uint8_t length;
};

constexpr FruField kSerialNumber{"SN", 84, 12};
/// A second ASIC's follows directly.
constexpr FruField kFirmware{"FW", 1030, 36};

constexpr FruField FRUVpdTable[] = {
    {"PA", 270, 128}, kSerialNumber,  {"PN", 60, 12}, {"MN", 96, 4},  {"DM", 107, 4},
    {"UU", 159, 16},  {"CF", 215, 1}, {"RI", 101, 1}, {"FN", 72, 12}, kFirmware,
};

void tracePort(const char* what, const HBA_NAME& wwpn) {
  if (!logging(LogBit::Commands)) return;
  rm_fprintf(LogFp, "[CRM_GetFRUVPD] %s for port %s\n", what, hexText(wwpn.wwn, "-", HexCase::Upper).c_str());
}

RM_STATUS readFromPropertyTree(HBA_NAME name, uint8_t* raw, uint32_t* length) {
  traceText(LogBit::Commands, "[CRM_GetFRUVPD] Calling MAL_GetFRUVPD\n");
  MAL_TAG adapter = 0;
  MAL_TAG function = 0;
  MAL_TAG logical = 0;
  uint32_t index = 0;
  if (const RM_STATUS status = CvnGetCNATags(name, &adapter, &function, &logical, &index)) return status;
  return MAL_GetFRUVPD(adapter, raw, length);
}

RM_STATUS readEeprom(HBA_NAME name, uint32_t board, uint8_t* raw, uint32_t* length) {
  if (board >= MAXHOSTADAPTERS && IsDravonUsingBoardNum(board)) return readFromPropertyTree(name, raw, length);
  uint32_t sliMode = 0;
  CvnGetFCAttrInt32ByBoardNum(board, RM_ATTR_SLI_MODE, &sliMode);
  return sliMode < HLK_SLI_4 ? GetFRUVPD(board, raw, length) : SC_GetFRUVPD(board, raw, length);
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_GetFRUVPD(HBA_NAME wwpn, uint8_t* buffer, uint32_t* length) try {
  if (buffer == nullptr || length == nullptr) return RM_STATUS_ERROR_ARG;
  const MutableBytes raw(buffer, *length);
  std::ranges::fill(raw, 0);
  tracePort("FRU VPD requested", wwpn);

  const uint32_t asic = CvnGetAsicNumber(wwpn);
  HBA_NAME reader = wwpn;  // Only function 0 reaches the EEPROM.
  CvnGetFunction0(wwpn, &reader);
  tracePort("Fetching FRU VPD", reader);
  const uint32_t board = CvnGetBoardNumber(reader);
  traceText(LogBit::Commands, "[CRM_GetFRUVPD] board = %d, asic = %d\n", board, asic);
  if (board == RM_NO_BOARD) return RM_STATUS_ERROR_NOT_VORKAD_PORT;

  if (const RM_STATUS status = readEeprom(reader, board, buffer, length)) return status;
  const Bytes secondFirmware = ByteReader(raw, kFirmware.offset + kFirmware.length).take(kFirmware.length);
  if (secondFirmware.empty()) return RM_STATUS_ERROR_BUFFER_SIZE;
  if (asic >= 2) copyBytes(raw.subspan(kFirmware.offset), secondFirmware);
  return CRM_ConvertFRUVPD(buffer, length);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS CRM_ConvertFRUVPD(uint8_t* buffer, uint32_t* length) {
  if (buffer == nullptr || length == nullptr) return RM_STATUS_ERROR_ARG;
  if (*length < RM_FRU_LIST_SIZE) return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
  std::array<uint8_t, RM_FRU_LIST_SIZE> list{};
  ByteWriter out(list);
  for (const FruField& field : FRUVpdTable) {
    const Bytes value(buffer + field.offset, field.length);
    // The EEPROM holds the two halves of the serial number in the opposite order.
    const size_t start = field.keyword == kSerialNumber.keyword ? value.size() / 2 : 0;
    out.put(bytesOf(field.keyword)).u8(field.length).put(value.subspan(start)).put(value.first(start));
  }
  *length = copyBytes({buffer, *length}, list);
  return RM_STATUS_OK;
}

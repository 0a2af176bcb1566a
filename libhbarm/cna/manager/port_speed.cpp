// Link speeds and bandwidth limits as texts.
#include <hlk/qos.h>

#include <optional>

#include "base/text.h"
#include "cna/manager/manager.h"
#include "cna/manager/text_copy.h"
#include "cna/model/adapter.h"

namespace hbarm {
namespace {

std::string rateText(double megabits, int gigabitDigits) {
  if (megabits < 1000) return formatText("%g Mbit/sec", megabits);
  return formatText("%.*g Gbit/sec", gigabitDigits, megabits / 1000);
}

std::optional<std::string> nicText(const NIC& nic, uint32_t tag) {
  constexpr double kMegabitsPerUnit = 100;
  switch (tag) {
    case RM_ATTR_LINK_SPEED_TEXT: return nic.linkSpeed;
    case RM_ATTR_MIN_BANDWIDTH_TEXT: return rateText(nic.MinBitsPerSec * kMegabitsPerUnit, 4);
    case RM_ATTR_MAX_BANDWIDTH_TEXT:
      return nic.MaxBitsPerSec == 0 ? nic.linkSpeed : rateText(nic.MaxBitsPerSec * kMegabitsPerUnit, 4);
    default: return std::nullopt;
  }
}

std::string fcoeLimitText(const FCoE& function) {
  constexpr double kMegabitsPerUnit = 10;
  uint16_t limit = 0;
  if (const uint32_t status = HLK_GetQoSLinkSpeed(function.BoardNumber, &limit); status != HLK_OK) {
    function.FeatureLog.entry("[GetPortSpeed] HLK_GetQoSLinkSpeed failed. returnStat=%u", status);
    return "Not Available";
  }
  return limit == UINT16_MAX ? "No Limit" : rateText(limit * kMegabitsPerUnit, 2);
}

std::string fcoeLinkText(CCvnCNAMgmt& manager, const FCoE& function) {
  const CnaPort* port = function.Port;
  if (port == nullptr || port->PortState == 0 || port->FCoEPortState != RM_CNA_LINK_UP) return "Not Available";
  manager.RefreshCNAAttrs(function.HbaName, RM_CNA_REFRESH_PORT);
  return spellOutSpeed(port->fcoeLinkSpeed);
}

std::optional<std::string> speedText(CCvnCNAMgmt& manager, const CnaFunction* function, uint32_t tag) {
  if (const auto* nic = dynamic_cast<const NIC*>(function)) return nicText(*nic, tag);
  if (const auto* iscsi = dynamic_cast<const iSCSI*>(function)) {
    if (tag == RM_ATTR_LINK_SPEED_TEXT) return iscsi->portSpeedText;
  }
  if (const auto* fcoe = dynamic_cast<const FCoE*>(function)) {
    if (tag == RM_ATTR_LINK_SPEED_TEXT) return fcoeLinkText(manager, *fcoe);
    if (tag == RM_ATTR_MAX_BANDWIDTH_TEXT) return fcoeLimitText(*fcoe);
  }
  return std::nullopt;
}

}  // namespace

RM_STATUS CCvnCNAMgmt::GetPortSpeed(HBA_NAME name, char* buffer, uint32_t tag, uint32_t* /*unused*/) {
  if (buffer == nullptr) return RM_STATUS_ERROR;
  const auto text = speedText(*this, GetCnaFunction(name), tag);
  return text ? giveText(mutableBytesAt(buffer, RM_CNA_SPEED_TEXT_SIZE), *text) : RM_STATUS_ERROR_NOT_SUPPORTED;
}

}  // namespace hbarm

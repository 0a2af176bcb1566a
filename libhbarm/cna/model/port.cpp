/*
 * Reads and changes the settings of one physical port through MAL calls that name it by PortTag.
 * Values go straight between the caller and MAL, and the texts and numbers maps receive only their
 * starting values here. Failed calls are logged through one helper, except for the erase.
 */
#include "cna/model/port.h"

#include <hbarm/mal/port.h>

#include <cstdlib>
#include <functional>

#include "base/text.h"
#include "cna/model/erase.h"

namespace hbarm {
namespace {

// Returns the status unchanged, so a call can be wrapped in a condition or a return. The number
// follows the failure text directly, which is why those texts end in "=".
RM_STATUS logged(BoardLog log, RM_STATUS status, const char* failure) {
  if (status != RM_STATUS_OK) log.entry("%s%u", failure, status);
  return status;
}

}  // namespace

CnaPort::CnaPort(uint32_t tag, HBAFeatureLogFile* log)
    : PortTag(tag),
      FeatureLog(log),
      texts{{RM_ATTR_PHY_DESCRIPTION, "Not Available"},
            {RM_ATTR_AUTONEG_SPEEDS, ""},
            {RM_ATTR_FORCEABLE_SPEEDS, ""},
            {RM_ATTR_FORCED_LINK_SPEED, ""}},
      numbers{{RM_ATTR_PHY_FLAGS, 0}, {RM_ATTR_SPEED_MODE, 0}, {RM_ATTR_CABLE_LENGTH, 0}} {
  // What was never read from the PHY is all ones.
  for (const uint32_t wide : {RM_ATTR_PHY_WIDE_1, RM_ATTR_PHY_WIDE_2, RM_ATTR_PHY_WIDE_3, RM_ATTR_PHY_COUNTER_4}) {
    // The wide numbers must be entered first, since the next loop consults them to keep their tags
    // out of the narrow map.
    wideNumbers.emplace(wide, UINT64_MAX);
  }
  for (uint32_t narrow = RM_ATTR_PHY_FIRST; narrow <= RM_ATTR_PHY_LAST; ++narrow) {
    if (!wideNumbers.contains(narrow)) numbers.emplace(narrow, UINT32_MAX);
  }
  // emplace never overwrites, so a tag that already has an entry keeps its value.
  for (const uint32_t narrow : {RM_ATTR_PHY_EXTRA, RM_ATTR_PHY_TYPE, RM_ATTR_PHY_COUNTER_1, RM_ATTR_PHY_COUNTER_2,
                                RM_ATTR_PHY_COUNTER_3, RM_ATTR_PHY_COUNTER_5}) {
    numbers.emplace(narrow, UINT32_MAX);
  }
}

CnaPort& CnaPort::operator=(const CnaPort& other) {
  if (this != &other) PortTag = 0;
  return *this;
}

RM_BEACON_STATE CnaPort::GetBeaconing() const {
  MAL_PORT_PHYS_PROPERTIES properties{};
  if (logged(FeatureLog, MAL_GetGroup_PortDiscoveryAndConfiguration(PortTag, &properties),
             "[PortDiscoConfig::Beaconing] Get op failed (MAL_GetGroup_PortDiscoveryAndConfiguration). rmStatus=")) {
    return RM_BEACON_UNKNOWN;
  }
  if (properties.BeaconState == MAL_ON) return RM_BEACON_ON;
  // A state that is neither on nor off reads as unknown, just like a failed query.
  return properties.BeaconState == MAL_OFF ? RM_BEACON_OFF : RM_BEACON_UNKNOWN;
}

RM_STATUS CnaPort::SetBeaconing(RM_BEACON_STATE state) const {
  // Both fields start as unchanged, so beaconing never alters the port state. A state other than
  // on or off still makes the call, but requests no change.
  MAL_PORT_PHYS_SETTINGS settings{.BeaconState = MAL_UNCHANGED, .PortState = MAL_UNCHANGED};
  if (state == RM_BEACON_ON) settings.BeaconState = MAL_ON;
  if (state == RM_BEACON_OFF) settings.BeaconState = MAL_OFF;
  return logged(FeatureLog, MAL_SetPortPhysicalProperties(PortTag, &settings),
                "[PortDiscoConfig::Beaconing] Set op failed (MAL_SetPortPhysicalProperties). rmStatus=");
}

RM_STATUS CnaPort::GetTxThrottle(uint32_t* value) const {
  if (value == nullptr) return RM_STATUS_ERROR;
  // Read into a local first, so the caller's value is untouched on failure. The real MAL status
  // appears only in the log, because each failure is returned as unsupported.
  uint32_t throttle = 0;
  if (logged(FeatureLog, MAL_GetTxThrottle(PortTag, &throttle),
             "[PortDiscoConfig::GetTxThrottle] Get op failed (MAL_GetTxThrottle). rmStatus=")) {
    return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  }
  *value = throttle;
  return RM_STATUS_OK;
}

RM_STATUS CnaPort::SetTxThrottle(uint32_t value) const {
  const RM_STATUS status = logged(FeatureLog, MAL_SetTxThrottle(PortTag, value),
                                  "[PortDiscoConfig::SetTxThrottle] Set op failed (MAL_SetTxThrottle). rmStatus=");
  // As in GetTxThrottle, the caller cannot tell one failure from another; the log can.
  return status == RM_STATUS_OK ? status : RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
}

RM_STATUS CnaPort::SetVNTagConfigInfo(const rmvntagconfigInfo* config, uint32_t functionNumber) const {
  if (config == nullptr) return RM_STATUS_ERROR_ARG;
  return logged(FeatureLog, MAL_VNTagConfigProvisionInfo(PortTag, functionNumber, config->file),
                "[PortDiscoConfig::SetVNTagConfigInfo] Failed (MAL_VNTagConfigProvisionInfo). err=");
}

RM_STATUS CnaPort::SetPhyPortSpeed(const char* speed, RM_PHY_SPEED_MODE mode, int32_t cableLength) const {
  // Both ends of the range are valid modes. A mode outside it is refused without a MAL call or a
  // log entry.
  if (mode < RM_PHY_SPEED_DEFAULT || mode > RM_PHY_SPEED_FORCE) return RM_STATUS_ERROR_ARG;
  return logged(FeatureLog, MAL_SetPhyPortSpeedSettings(PortTag, speed, mode, static_cast<int8_t>(cableLength)),
                "[PortDiscoConfig::SetPhyPortSpeed] Failed (MAL_SetPhyPortSpeedSettings). err=");
}

RM_STATUS CnaPort::EraseConfig() const { return eraseForNextStart(PortTag, "ErasePortAndDiscoveryConfiguration"); }

// Collects the speeds given in one unit from a comma-separated list, fastest first. From
// "1gb,100mb,10gb" with unit "Gb" it appends 1 and 10 and sorts them to 10, 1. Only the unit is
// lowered, so the list must already be in lower case. The count is an upper limit: the search ends
// early when no further unit is found.
void CnaPort::ANspeedVals(uint32_t count, std::string unit, const std::string* list, std::vector<uint32_t>* values) {
  constexpr size_t kUnitAndComma = 3;
  unit = lowerCase(unit);
  size_t from = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t found = list->find(unit, from);
    if (found == list->npos) break;
    const size_t comma = list->rfind(',', found);
    // The number starts after the nearest comma, which skips entries in other units. The substring
    // may run past the number, but strtol stops at the first non-digit.
    const std::string number = list->substr(comma != list->npos ? comma + 1 : from, found - from);
    values->push_back(static_cast<uint32_t>(std::strtol(number.c_str(), nullptr, 10)));
    // Steps over a two-letter unit and its comma: in "1gb,10gb" the first unit is at 1, so the
    // search resumes at 4.
    from = found + kUnitAndComma;
  }
  // Sorts the whole vector, including values the caller had put there before.
  std::sort(values->begin(), values->end(), std::greater());
}

}  // namespace hbarm

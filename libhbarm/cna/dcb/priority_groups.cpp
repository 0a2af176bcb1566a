// Priority groups. The adapter takes one group at a time, so every writer first clears them all: on the way from the
// old values to the new no priority is in two groups, and the shares never add up to more than the whole.
#include <optional>

#include "cna/dcb/steps.h"
#include "runtime/registry/features.h"
#include "runtime/registry/port_queries.h"

namespace hbarm {

using namespace dcb;

namespace {

using Groups = MAL_PG_ENTRY[MAL_PRIORITY_GROUPS];
using Column = uint32_t MAL_PG_ENTRY::*;
constexpr Column kMembership = &MAL_PG_ENTRY::PriorityMembership;
constexpr Column kBandwidth = &MAL_PG_ENTRY::Bandwidth;

void copyOut(const Groups& groups, Column column, uint32_t* values) {
  for (const MAL_PG_ENTRY& group : groups) *values++ = group.*column;
}

void copyIn(Groups& groups, Column column, const uint32_t* values) {
  for (MAL_PG_ENTRY& group : groups) group.*column = *values++;
}

void fill(Groups& groups, Column column, uint32_t value) {
  for (MAL_PG_ENTRY& group : groups) group.*column = value;
}

RM_STATUS readGroups(MAL_TAG port, MAL_PG_PROPERTIES& groups, const char* label) {
  return tracedRead(port, MAL_GetPGProperties, groups, printMALGetProp, label);
}

RM_STATUS readColumn(HBA_NAME name, uint32_t* values, uint8_t which, Column column, const char* label,
                     RM_STATUS unknownView) {
  return onPort(name, values, [&](MAL_TAG port) {
    MAL_PG_PROPERTIES read;
    if (const RM_STATUS status = readGroups(port, read, label)) return status;
    switch (which) {
      case RM_DCB_CONFIGURED: copyOut(read.Admin.PG, column, values); return RM_STATUS_OK;
      case RM_DCB_OPERATIONAL: copyOut(read.Oper.PG, column, values); return RM_STATUS_OK;
      case RM_DCB_PEER: std::fill_n(values, RM_PRIORITY_GROUPS, 0); return RM_STATUS_ERROR_ARG;
      default: return unknownView;
    }
  });
}

/// Without `group15`, that group gets back what it had.
RM_STATUS writeMemberships(HBA_NAME name, const uint32_t* bitmaps, std::optional<uint32_t> group15) {
  return onPort(name, bitmaps, [&](MAL_TAG port) {
    MAL_PG_PROPERTIES wanted;
    if (const RM_STATUS status = readGroups(port, wanted, "Get PGBandwidth")) return status;

    MAL_PG_PROPERTIES empty{};
    fill(empty.Admin.PG, kBandwidth, MAL_UNCHANGED);
    const RM_STATUS cleared = MAL_SetPGBandwidths(port, &empty);

    copyIn(wanted.Admin.PG, kMembership, bitmaps);
    fill(wanted.Admin.PG, kBandwidth, MAL_UNCHANGED);
    if (group15) wanted.Admin.PG15PriorityMembership = *group15;
    return tracedWrite(port, MAL_SetPGPriorities, wanted, printMALSetProp, "Set PGPriority", cleared);
  });
}

void copyGroups(const Groups& groups, RM_CNA_PG_SETTING& setting) {
  copyOut(groups, kBandwidth, setting.Bandwidth);
  copyOut(groups, kMembership, setting.PriorityMembership);
}

bool isDcbxOff(HBA_NAME name) {
  RM_CNA_DCBX_VARS vars{};
  return CVN_CNA_GetDcbxPortVars(name, &vars) == RM_STATUS_OK && vars.DCBXState == MAL_OFF;
}

/// A Dravon runs two groups whatever its peer offers: the application's priorities, and all the others.
RM_STATUS rebuildTwoGroups(MAL_TAG port, const Groups& offered, RM_CNA_PG_SETTING& setting) {
  constexpr uint32_t kAllPriorities = 0xFF;
  MAL_APP_TLV_PROPERTIES tlvs;
  if (const RM_STATUS status = readTlvs(port, tlvs)) return status;
  const uint32_t application = tlvs.Oper.TLV[0].PriorityBitMap;
  if (application == 0) {
    copyGroups(offered, setting);
    return RM_STATUS_OK;
  }
  for (uint32_t i = 0; i < RM_PRIORITY_GROUPS; ++i) {
    if (offered[i].PriorityMembership != application) continue;
    const uint32_t partner = i == 0 ? 1 : i - 1;
    setting.PriorityMembership[i] = application;
    setting.Bandwidth[i] = offered[i].Bandwidth;
    setting.PriorityMembership[partner] = application ^ kAllPriorities;
    setting.Bandwidth[partner] = 100 - offered[i].Bandwidth;
    i = std::max(i, partner);
  }
  return RM_STATUS_OK;
}

bool twoAreInUse(const Groups& groups) {
  return std::count_if(groups, std::end(groups), [](const auto& group) { return group.PriorityMembership != 0; }) == 2;
}

}  // namespace

RM_STATUS CVN_CNA_GetPGPriorityBitmaps(HBA_NAME name, uint32_t* bitmaps, uint8_t which) {
  return readColumn(name, bitmaps, which, kMembership, "Get PGPriority", RM_STATUS_ERROR_ARG);
}

RM_STATUS CVN_CNA_GetPGBandwidth(HBA_NAME name, uint32_t* bandwidths, uint8_t which) {
  return readColumn(name, bandwidths, which, kBandwidth, "Get PGBandwidth", RM_STATUS_ERROR_INVALID_VALUE);
}

RM_STATUS CVN_CNA_SetPGPriorityBitmaps(HBA_NAME name, const uint32_t* bitmaps) {
  return writeMemberships(name, bitmaps, std::nullopt);
}

RM_STATUS CVN_CNA_SetPGPriorityBitmapsExt(HBA_NAME name, const uint32_t* bitmaps) {
  if (bitmaps == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  const bool roce = hasFeature(name, Feature::RoceFunction);
  return writeMemberships(name, bitmaps, roce ? bitmaps[RM_PRIORITY_GROUPS] : MAL_UNCHANGED);
}

RM_STATUS CVN_CNA_SetPGBandwidth(HBA_NAME name, const uint32_t* bandwidths) {
  return onPort(name, bandwidths, [&](MAL_TAG port) {
    MAL_PG_PROPERTIES wanted;
    if (const RM_STATUS status = readGroups(port, wanted, "Get PGBandwidth")) return status;
    fill(wanted.Admin.PG, kBandwidth, 0);
    const RM_STATUS cleared = tracedWrite(port, MAL_SetPGBandwidths, wanted, printMALSetProp, "Set PGBandwidth");
    copyIn(wanted.Admin.PG, kBandwidth, bandwidths);
    return tracedWrite(port, MAL_SetPGBandwidths, wanted, printMALSetProp, "Set PGBandwidth", cleared);
  });
}

RM_STATUS CVN_CNA_GetPGSetting(HBA_NAME name, RM_CNA_PG_SETTING* setting, uint8_t which) {
  if (setting == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (which > RM_DCB_CONFIGURED) return RM_STATUS_ERROR_INVALID_VALUE;
  const bool dcbxOff = isDcbxOff(name);
  return onPort(name, setting, [&](MAL_TAG port) {
    MAL_PG_PROPERTIES read;
    if (const RM_STATUS status = readGroups(port, read, "Get PG Setting")) return status;
    const bool configured = which == RM_DCB_CONFIGURED;
    setting->Version = RM_CNA_PG_SETTING_VERSION;
    copyOperationalFlags(*setting, read.Oper);
    if (configured) copyFlags(*setting, read.Admin);
    setting->NumPGSupported = configured ? read.Admin.NumPGSupported : read.Oper.NumPGSupported;
    setting->PG15PriorityMembership = configured ? read.Admin.PG15PriorityMembership : read.Oper.PG15PriorityMembership;

    if (!configured && CvnIsQZ2(name) && !dcbxOff && !twoAreInUse(read.Oper.PG)) {
      return rebuildTwoGroups(port, read.Oper.PG, *setting);
    }
    copyGroups(configured ? read.Admin.PG : read.Oper.PG, *setting);
    return RM_STATUS_OK;
  });
}

RM_STATUS CVN_CNA_SetPGSetting(HBA_NAME name, const RM_CNA_PG_SETTING* setting) {
  return onPort(name, setting, [&](MAL_TAG port) {
    const bool roce = hasFeature(name, Feature::RoceFunction);
    auto wanted = takingPart<MAL_PG_PROPERTIES>();
    const RM_STATUS cleared = MAL_SetPGBandwidths(port, &wanted);

    copyIn(wanted.Admin.PG, kBandwidth, setting->Bandwidth);
    copyIn(wanted.Admin.PG, kMembership, setting->PriorityMembership);
    wanted.Admin.PG15PriorityMembership = roce ? setting->PG15PriorityMembership : MAL_UNCHANGED;
    printMALSetProp("Before Set PG Setting", cleared, wanted);
    const RM_STATUS groupsWritten = MAL_SetPGPriorities(port, &wanted);
    const RM_STATUS flagsWritten = MAL_SetPGProperties(port, &wanted);
    printMALSetProp("After Set PG Setting", flagsWritten, wanted);
    return flagsWritten != RM_STATUS_OK ? flagsWritten : groupsWritten;
  });
}

}  // namespace hbarm

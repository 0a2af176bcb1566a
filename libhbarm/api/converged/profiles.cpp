// Choosing among what an adapter offers: its protocol profiles, and its link configurations.
#include <hbarm/mal/port.h>
#include <hbarm/mal/profiles.h>
#include <hbarm/port_profiles.h>

#include <memory>

#include "base/text.h"
#include "cna/port_tags.h"
#include "runtime/tracing/entry_trace.h"

using namespace hbarm;

namespace {

static_assert(RM_PROTOCOL_NIC == MAL_PROTOCOL_NIC && RM_PROTOCOL_ISCSI == MAL_PROTOCOL_ISCSI &&
              RM_PROTOCOL_FCOE == MAL_PROTOCOL_FCOE);

std::span<const MAL_PROFILE_ENTRY> profilesOf(const MAL_PROFILE_INFO& info) {
  return {info.Profiles, info.NumProfiles};
}

template <class Test>
bool anyProtocol(const MAL_PROFILE_ENTRY& profile, Test test) {
  return std::any_of(profile.Protocols, profile.Protocols + profile.NumProtocols, test);
}

bool offers(const MAL_PROFILE_ENTRY& profile, uint32_t protocol) {
  return anyProtocol(profile, [&](const auto& offer) { return offer.Protocol == protocol; });
}

bool isForUsers(const MAL_PROFILE_ENTRY& profile) {
  constexpr uint32_t kFirstId = 16, kLastId = 99;
  return profile.ProfileId >= kFirstId && profile.ProfileId <= kLastId && !offers(profile, MAL_PROTOCOL_NIC_ROCE);
}

void describe(RM_PROFILE& entry, const MAL_PROFILE_ENTRY& profile) {
  entry.id = profile.ProfileId;
  fillText(entry.description, textOf(profile.ProfileDescription));
  entry.flags &= ~(RM_PROFILE_ROCE | RM_PROFILE_NIC_ONLY);
  if (!anyProtocol(profile, [](const auto& offer) { return offer.Protocol != MAL_PROTOCOL_NIC; })) {
    entry.flags |= RM_PROFILE_NIC_ONLY;
  }
}

uint32_t functionsAskedFor(const RM_PORT_PROTOCOLS& request, uint32_t protocol) {
  ptrdiff_t count = 0;
  for (const auto& port : std::span(request.ports, std::min(request.portCount, RM_MAX_PROFILE_PORTS))) {
    count +=
        std::count(port.protocol, port.protocol + std::min(port.functionCount, RM_MAX_PROFILE_FUNCTIONS), protocol);
  }
  return static_cast<uint32_t>(count);
}

/// NIC functions can be left unused; storage functions cannot.
bool fits(const MAL_PROFILE_ENTRY& profile, const RM_PORT_PROTOCOLS& request) {
  const auto storageFits = [&](uint32_t protocol) {
    const uint32_t wanted = functionsAskedFor(request, protocol);
    if (!offers(profile, protocol)) return wanted == 0;
    return anyProtocol(profile,
                       [&](const auto& offer) { return offer.Protocol == protocol && offer.FunctionCount == wanted; });
  };
  const uint32_t nics = functionsAskedFor(request, RM_PROTOCOL_NIC);
  const auto hasEnoughNics = [&](const auto& offer) {
    return offer.Protocol == MAL_PROTOCOL_NIC && offer.FunctionCount >= nics;
  };
  return (nics == 0 || anyProtocol(profile, hasEnoughNics)) && storageFits(RM_PROTOCOL_FCOE) &&
         storageFits(RM_PROTOCOL_ISCSI);
}

RM_STATUS applyProtocols(MAL_TAG controller, uint32_t profileId, const RM_PORT_PROTOCOLS& request) {
  MAL_PROFILE_SECTION section{.ProfileId = profileId, .NumPorts = request.portCount};
  for (uint32_t i = 0; i < RM_MAX_PROFILE_PORTS; ++i) {
    section.Ports[i].NumFunctions = request.ports[i].functionCount;
    for (uint32_t j = 0; j < RM_MAX_PROFILE_FUNCTIONS; ++j) {
      section.Ports[i].Functions[j].Protocol = request.ports[i].protocol[j];
    }
  }
  return MAL_SetPortProtocols(controller, &section);
}

}  // namespace

RM_STATUS CRM_ListProfiles(HBA_NAME name, RM_PROFILE_LIST* list) try {
  traceEntry();
  if (list == nullptr) return RM_STATUS_ERROR_NO_MEMORY;
  const auto info = std::make_unique<MAL_PROFILE_INFO>();
  if (const RM_STATUS status = MAL_GetProfileInfo(PortTags(name).controller, info.get())) return status;

  list->activeId = info->Active.ProfileId;
  list->configuredId = info->Configured.ProfileId;
  const bool hasRoom = list->count >= info->NumProfiles;
  list->count = info->NumProfiles;
  if (!hasRoom) return RM_STATUS_ERROR_MORE_DATA;
  RM_CHANNEL_MGMT_CNA_INFO channels;
  if (const RM_STATUS status = CRM_GetChannelMgmtCNAInfo(name, &channels)) return status;

  list->count = 0;
  for (const MAL_PROFILE_ENTRY& profile : profilesOf(*info)) {
    if (isForUsers(profile)) describe(list->entries[list->count++], profile);
  }
  return RM_STATUS_OK;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS CRM_SetPortProtocols(HBA_NAME name, const RM_PORT_PROTOCOLS* request, uint32_t profileId) try {
  traceEntry();
  const MAL_TAG controller = PortTags(name).controller;
  const auto info = std::make_unique<MAL_PROFILE_INFO>();
  if (const RM_STATUS status = MAL_GetProfileInfo(controller, info.get())) return status;
  for (const MAL_PROFILE_ENTRY& profile : profilesOf(*info)) {
    if (request == nullptr && profile.ProfileId == profileId) return MAL_SetProfileID(controller, profileId);
    if (request != nullptr && fits(profile, *request)) return applyProtocols(controller, profile.ProfileId, *request);
  }
  return request != nullptr ? RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER : RM_STATUS_ERROR;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS CRM_GetPortLinkReConfigInfo(HBA_NAME name, RM_LINK_RECONFIG_INFO* info) {
  if (info == nullptr) return RM_STATUS_ERROR_ARG;
  const PortTags tags(name);
  if (!tags) return tags.status;
  MAL_LINK_RECONFIG_INFO read{};
  const RM_STATUS status = MAL_GetPortLinkReconfigInfo(tags.controller, &read);
  if (status == RM_STATUS_OK) {
    info->activeId = read.ActiveLinkConfigID;
    info->configuredId = read.ConfiguredLinkConfigID;
    info->count = 0;
    for (const MAL_LINK_CONFIG& config : read.LinkConfig) {
      if (config.LinkConfigID == 0) continue;
      auto& entry = info->entries[info->count++];
      entry.id = config.LinkConfigID;
      fillText(entry.description, textOf(config.LinkConfigDescription));
    }
  }
  return info->count == 0 ? RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER : status;
}

RM_STATUS CRM_SetPortLinkReConfigInfo(HBA_NAME name, uint32_t id, int32_t factoryDefault) {
  RM_LINK_RECONFIG_INFO offer{};
  if (const RM_STATUS status = CRM_GetPortLinkReConfigInfo(name, &offer)) return status;
  const bool offered =
      std::any_of(offer.entries, offer.entries + offer.count, [id](const auto& e) { return e.id == id; });
  if (factoryDefault == 0 && !offered) return RM_STATUS_ERROR_ARG;
  const PortTags tags(name);
  return tags ? MAL_SetPortLinkReConfigInfo(tags.controller, id, factoryDefault) : tags.status;
}

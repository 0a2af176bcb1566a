#include <hbarm/mal/enumerations.h>
#include <hbarm/mal/iscsi_discovery.h>

#include "mal/client/action.h"
#include "mal/client/addresses.h"
#include "mal/iscsi/either_address.h"
#include "mal/iscsi/login.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

constexpr uint32_t kSmallestPortalList = 64;

/// A last-status code.
constexpr uint32_t kPortalExists = 22;

Node isnsOf(MAL_TAG function) { return Node(function).object("iSNS"); }
Node discoveryOf(MAL_TAG function) { return Node(function).object("Discovery"); }

RM_STATUS readServer(MAL_TAG tag, MAL_ISNS_SERVER* server) {
  return Node(tag)
      .then(readAddress, AddressOf::Server, "IPAddress", &server->Address, &server->Flags)
      .ints({MAL_FIELD(server, PortNumber)})
      .status();
}

}  // namespace

RM_STATUS MAL_GetiSNSProperties(MAL_TAG function, uint32_t* count, MAL_ISNS_PROPERTIES* properties) {
  const Node isns = isnsOf(function).flags({MAL_FIELD(properties, iSNSEnabled)});
  return Instances(isns, "iSNSServer", MAL_MAX_ISNS_SERVERS)
      .resolve()
      .readTable(properties->Servers, count, readServer);
}

RM_STATUS MAL_SetiSNSState(MAL_TAG function, uint32_t state) {
  return isnsOf(function).writeFlag("iSNSEnabled", state, kYesNo).status();
}

RM_STATUS MAL_AddiSNSServer(MAL_TAG function, const MAL_ISNS_SERVER* server) {
  const bool anyAddress = isNewIpAddress(server->Address.IPv4) || isNewIpv6Address(server->Address.IPv6.address);
  return Action(isnsOf(function), "ConfigureiSNSServer")
      .require(anyAddress && server->PortNumber != MAL_UNCHANGED, RM_STATUS_ERROR_ARG)
      .run({addressText(server->Address, server->Flags), decimal(server->PortNumber)});
}

RM_STATUS MAL_DeleteiSNSServer(MAL_TAG function, MAL_TAG server) {
  return Action(isnsOf(function), "DeleteiSNSServer").runOnInstance("iSNSServer", server);
}

RM_STATUS MAL_DiscoveriSNSServers(MAL_TAG function) { return Action(isnsOf(function), "DiscoveryiSNSThruDHCP").run(); }

RM_STATUS MAL_GetGroup_SendTargetPortal(MAL_TAG portal, MAL_SEND_TARGET_PORTAL* record) {
  return Node(portal)
      .ints({MAL_FIELD(record, PortNumber)})
      .then(readAddress, AddressOf::Portal, "IpAddress", &record->Address, &record->Flags)
      .macs({MAL_FIELD(record, PortMacAddress)})
      .status();
}

RM_STATUS MAL_GetSendTargetPortals(MAL_TAG function, uint32_t* count, MAL_SEND_TARGET_PORTAL* portals) {
  if (*count < kSmallestPortalList) return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
  TagList tags;
  if (const RM_STATUS status = MAL_EnumerateSendTargetPortals(function, &tags.count, tags.list)) return status;
  const auto found = tags.first(MAL_MAX_SEND_TARGET_PORTALS);
  if (found.size() > *count) return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
  *count = static_cast<uint32_t>(found.size());
  return readEach(found, portals, MAL_GetGroup_SendTargetPortal);
}

RM_STATUS MAL_GetSendTargetPortalProperties(MAL_TAG portal, MAL_SEND_TARGET_PORTAL_PROPERTIES* properties) {
  return Node(portal)
      .then(readAuthentication, kSendTargetPortal, &properties->Authentication)
      .then(MAL_GetGroup_LoginOptions, kSendTargetPortal, &properties->LoginOptions)
      .status();
}

RM_STATUS MAL_AddSendTargetPortal(MAL_TAG function, const MAL_ISCSI_PORTAL* portal) {
  return Action(discoveryOf(function), "AddSendTargetPortal")
      .require(isGiven(portal->Address, portal->Flags) && portal->PortNumber != MAL_UNCHANGED, RM_STATUS_ERROR_ARG)
      .run({addressText(portal->Address, portal->Flags), decimal(portal->PortNumber)}, [](RM_STATUS failure) {
        return explain({{kPortalExists, RM_STATUS_ERROR_DUPLICATE}}, failure);
      });
}

RM_STATUS MAL_DelSendTargetPortal(MAL_TAG function, MAL_TAG portal) {
  uint32_t number = 0;
  const Node discovery = discoveryOf(function).then(MAL_TagToInstance, "SendTargetPortal", portal, &number);
  return Action(discovery, "DeleteSendTargetPortal").run({decimal(number)});
}

RM_STATUS MAL_DiscoverTargets(MAL_TAG node) { return Action(Node(node), "DiscoverTargets").run(); }

RM_STATUS MAL_RefreshTargets(MAL_TAG function) {
  return Action(discoveryOf(function), "RefreshAvailableTargets").run();
}

// An iSCSI function's own interface, its neighbours and its routes.
#include <hbarm/mal/function.h>
#include <hbarm/mal/iscsi_network.h>

#include "mal/client/action.h"
#include "mal/client/addresses.h"
#include "mal/function/mac_addresses.h"
#include "mal/iscsi/tcp_ip.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

Node routeTableOf(MAL_TAG function) { return tcpIpOf(function).object("RouteTable"); }
Node arpTableOf(MAL_TAG function) { return tcpIpOf(function).object("ARPTable"); }

RM_STATUS refreshArpEntries(MAL_TAG table) { return Action(Node(table), "RefreshARPTableEntry").run(); }

RM_STATUS readRoute(MAL_TAG tag, MAL_ROUTE_ENTRY* entry) {
  return Node(tag)
      .ipv4s({MAL_FIELD(entry, Destination), MAL_FIELD(entry, Gateway), MAL_FIELD(entry, SubnetMask)})
      .status();
}

RM_STATUS readArpEntry(MAL_TAG tag, MAL_ARP_ENTRY* entry) {
  return Node(tag).ipv4s({MAL_FIELD(entry, IPAddress)}).macs({MAL_FIELD(entry, MACAddress)}).status();
}

RM_STATUS ping(MAL_TAG function, bool given, const Value& address) {
  return Action(tcpIpOf(function), "Ping").require(given, RM_STATUS_ERROR_ARG).run({address});
}

}  // namespace

RM_STATUS MAL_GetGroup_NicConfiguration(MAL_TAG network, MAL_NIC_CONFIGURATION* config) {
  const Node nic = Node(network).object("NICConfiguration");
  const Node texts =
      nic.texts({MAL_FIELD(config, LogicalLinkStatus), MAL_FIELD(config, PortSpeed), MAL_FIELD(config, PortMaxSpeed)});
  const Node numbers = nic.ints({MAL_FIELD(config, ActivePort), MAL_FIELD(config, MaxMTUSize)});
  const RM_STATUS macStatus = readMacAddresses(nic, config);
  const Node others = texts.after(numbers);
  return others ? macStatus : others.status();
}

RM_STATUS MAL_GetiSCSINicConfigProperties(MAL_TAG function, MAL_NIC_CONFIGURATION* config) {
  return Node(function).object("Network").then(MAL_GetGroup_NicConfiguration, config).status();
}

RM_STATUS MAL_GetiSCSILogicalLinkStatus(MAL_TAG function, char* status) {
  return Node(function).object("Network").object("NICConfiguration").then(MAL_GetLogicalLinkStatus, status).status();
}

RM_STATUS MAL_Ping(MAL_TAG function, const uint8_t address[4]) {
  const Ipv4Bytes bytes(address, Ipv4Bytes::extent);
  return ping(function, isNewIpAddress(bytes), ipv4Text(bytes));
}

RM_STATUS MAL_PingIPv6(MAL_TAG function, const uint8_t address[16]) {
  const Ipv6Bytes bytes(address, Ipv6Bytes::extent);
  return ping(function, isNewIpv6Address(bytes), ipv6Text(bytes));
}

RM_STATUS MAL_GetRouteTable(MAL_TAG function, uint32_t* count, MAL_ROUTE_ENTRY* table) {
  return Instances(routeTableOf(function), "RouteTableEntry", MAL_MAX_ROUTES)
      .resolve()
      .readTable(table, count, readRoute);
}

RM_STATUS MAL_AddRouteTableEntry(MAL_TAG function, const MAL_ROUTE_ENTRY* entry) {
  return Action(routeTableOf(function), "AddRouteTableEntry")
      .require(isNewIpAddress(entry->Destination) && isNewIpAddress(entry->Gateway), RM_STATUS_ERROR_ARG)
      .run({ipv4Text(entry->Destination), ipv4Text(entry->SubnetMask), ipv4Text(entry->Gateway)});
}

RM_STATUS MAL_DeleteRouteTableEntry(MAL_TAG function, MAL_TAG entry) {
  return Action(routeTableOf(function), "DeleteRouteTableEntry").runOnInstance("RouteTableEntry", entry);
}

RM_STATUS MAL_RefreshRouteTable(MAL_TAG /*function*/) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

RM_STATUS MAL_GetArpTable(MAL_TAG function, uint32_t* count, MAL_ARP_ENTRY* table) {
  return Instances(arpTableOf(function), "ARPTableEntry", MAL_MAX_ARP_ENTRIES)
      .resolve()
      .readTable(table, count, readArpEntry);
}

RM_STATUS MAL_AddArpTableEntry(MAL_TAG function, const MAL_ARP_ENTRY* entry) {
  return Action(arpTableOf(function).then(refreshArpEntries), "AddARPTableEntry")
      .require(isNewIpAddress(entry->IPAddress) && isNewMacAddress(entry->MACAddress), RM_STATUS_ERROR_ARG)
      .run({ipv4Text(entry->IPAddress), macText(entry->MACAddress)});
}

RM_STATUS MAL_DeleteArpTableEntry(MAL_TAG function, MAL_TAG entry) {
  return Action(arpTableOf(function).then(refreshArpEntries), "DeleteARPTableEntry")
      .runOnInstance("ARPTableEntry", entry);
}

RM_STATUS MAL_RefreshArpTable(MAL_TAG /*function*/) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

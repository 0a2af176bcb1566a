// The tests that print the network, initiators and targets of an iSCSI function. They show IPv4 addresses only.
#include <hbarm/mal/iscsi.h>
#include <hbarm/mal/iscsi_discovery.h>
#include <hbarm/mal/iscsi_network.h>
#include <hbarm/mal/iscsi_targets.h>

#include "base/bytes.h"
#include "mal/harness/listing.h"
#include "runtime/log.h"

namespace hbarm::harness {
namespace {

void printLoginOptions(const MAL_LOGIN_OPTIONS& login) {
  printSection("LoginOptions", {WRITABLE(login, DataDigest), WRITABLE(login, HeaderDigest),
                                WRITABLE(login, ImmediateData), WRITABLE(login, InitialR2T)});
}

void printAuthentication(const MAL_AUTH_INFO& chap) {
  printSection("AuthOptions", {WRITABLE(chap, AuthenticationMethod),
                               WRITABLE(chap, InitiatorCHAPName),
                               {"InitiatorSecret*", Shown::masked(chap.InitiatorSecret)},
                               WRITABLE(chap, TargetCHAPName),
                               {"TargetSecret*", Shown::masked(chap.TargetSecret)}});
}

void printDefaults(const MAL_DEFAULT_LOGIN_OPTIONS& defaults) {
  printSection("DefLoginOptions", {READ_ONLY(defaults, DataPDUInOrder), READ_ONLY(defaults, DataSequenceInOrder),
                                   READ_ONLY(defaults, DefaultTime2Retain), READ_ONLY(defaults, DefaultTime2Wait),
                                   READ_ONLY(defaults, ErrorRecoveryLevel), READ_ONLY(defaults, FirstBurstLength)});
  printSection("LoginOptions",
               {READ_ONLY(defaults.LoginOptions, DataDigest), READ_ONLY(defaults.LoginOptions, HeaderDigest),
                READ_ONLY(defaults.LoginOptions, ImmediateData), READ_ONLY(defaults.LoginOptions, InitialR2T)},
               2);
  printLines({READ_ONLY(defaults, MaxBurstLength),
              READ_ONLY(defaults, MaxConnections),
              READ_ONLY(defaults, MaxOutstandingR2T),
              {"MaxRecvDataSegLength", defaults.MaxRecvDataSegmentLength}});
}

void printConnection(const MAL_CONNECTION_PROPERTIES& connection) {
  rm_printf(" Connection\n");
  printSection("Base Properties",
               {{"DestinationIPAddress", connection.DestinationIPAddress.IPv4},
                READ_ONLY(connection, DestinationPortNumber),
                READ_ONLY(connection, iSCSIConnectionID),
                {"RedirectedDestinationIPAddress", connection.RedirectedDestinationIPAddress.IPv4},
                READ_ONLY(connection, RedirectedDestinationPort),
                {"SourceIPAddress", connection.SourceIPAddress.IPv4},
                READ_ONLY(connection, SourcePortNumber),
                READ_ONLY(connection, Status)},
               2);
  printSection("NegoLoginOptions",
               {READ_ONLY(connection, AuthenticationMethod), READ_ONLY(connection, DataDigest),
                READ_ONLY(connection, HeaderDigest), READ_ONLY(connection, MaxSendDataSegmentLength),
                READ_ONLY(connection, TCPMSS)},
               2);
}

void printEntry(uint32_t position, const MAL_ARP_ENTRY& entry) {
  rm_printf(" Entry=%d (Tag=%d)\n", position, entry.Tag);
  printLines({{"IpAddress", entry.IPAddress}, {"MacAddress", entry.MACAddress}});
}

void printEntry(uint32_t position, const MAL_ROUTE_ENTRY& route) {
  rm_printf(" Entry=%d (Tag=%d)\n", position, route.Tag);
  printLines({READ_ONLY(route, Destination), {"Subnet Mask", route.SubnetMask}, READ_ONLY(route, Gateway)});
}

void printEntry(uint32_t position, const MAL_ISNS_SERVER& server) {
  rm_printf(" Entry=%d (Tag=%d)\n", position, server.Tag);
  printLines({{"IpAddress", server.Address.IPv4}, READ_ONLY(server, PortNumber)});
}

void printEntry(uint32_t position, const MAL_SEND_TARGET_PORTAL& portal) {
  rm_printf(" Entry = %d\n", position);
  printLines({{"IpAddress", portal.Address.IPv4},
              READ_ONLY(portal, Persistent),
              READ_ONLY(portal, PortMacAddress),
              READ_ONLY(portal, PortNumber)});
}

template <uint32_t kCapacity, class Entry>
RM_STATUS printTable(const char* title, RM_STATUS (*read)(MAL_TAG, uint32_t*, Entry*), MAL_TAG function,
                     uint32_t selector) {
  std::array<Entry, kCapacity> table{};
  uint32_t count = kCapacity;
  if (const RM_STATUS status = read(function, &count, table.data())) return status;
  if (selector != MALTST_ALL && selector >= count) return RM_STATUS_ERROR_ILLEGAL_INDEX;
  rm_printf("%s\n", title);
  for (uint32_t i = 0; i < count; ++i) {
    if (selects(selector, i)) printEntry(i, table[i]);
  }
  return RM_STATUS_OK;
}

}  // namespace
}  // namespace hbarm::harness

using namespace hbarm;
using namespace hbarm::harness;

RM_STATUS MALTST_GetTcpIpConfig(MAL_TAG function) {
  MAL_NETWORK_CONFIG network{};
  if (const RM_STATUS status = MAL_GetTcpIpConfig(function, &network)) return status;
  printSection("Tcp/Ip Configuration",
               {WRITABLE(network, DefaultGateway), WRITABLE(network, DHCPEnabled),
                WRITABLE(network, InitiatorIPAddress), WRITABLE(network, InitiatorSubnetMask),
                WRITABLE(network, Priority), WRITABLE(network, VLANEnabled), WRITABLE(network, VLANId)},
               0);
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetiSCSINicConfig(MAL_TAG function) {
  MAL_NIC_CONFIGURATION nic{};
  if (const RM_STATUS status = MAL_GetiSCSINicConfigProperties(function, &nic)) return status;
  printSection("iSCSI NIC Configuration",
               {READ_ONLY(nic, ActivePort), READ_ONLY(nic, LogicalLinkStatus), READ_ONLY(nic, MaxMTUSize),
                READ_ONLY(nic, PortMaxSpeed), READ_ONLY(nic, PortSpeed), READ_ONLY(nic, MACAddress),
                READ_ONLY(nic, PermanentMACAddress)},
               0);
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetArpTable(MAL_TAG function, uint32_t entry) {
  return printTable<MAL_MAX_ARP_ENTRIES>("Arp Table", MAL_GetArpTable, function, entry);
}

RM_STATUS MALTST_GetRouteTable(MAL_TAG function, uint32_t entry) {
  return printTable<MAL_MAX_ROUTES>("Route Table", MAL_GetRouteTable, function, entry);
}

RM_STATUS MALTST_GetSTP(MAL_TAG function, uint32_t entry) {
  return printTable<MAL_MAX_SEND_TARGET_PORTALS>("SendTarget Portals", MAL_GetSendTargetPortals, function, entry);
}

RM_STATUS MALTST_GetiSNSProperties(MAL_TAG function) {
  MAL_ISNS_PROPERTIES isns{};
  uint32_t count = MAL_MAX_ISNS_SERVERS;
  if (const RM_STATUS status = MAL_GetiSNSProperties(function, &count, &isns)) return status;
  printSection("iSNS Properties", {READ_ONLY(isns, iSNSEnabled)}, 0);
  for (uint32_t i = 0; i < count; ++i) printEntry(i, isns.Servers[i]);
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetiSCSILogProp(MAL_TAG logicalHba) {
  MAL_ISCSI_LOGICAL_PROPERTIES initiator{};
  if (const RM_STATUS status = MAL_GetiSCSILogicalProperties(logicalHba, &initiator)) return status;
  rm_printf("iSCSI Logical HBA Properties\n");
  printSection("Base Properties", {READ_ONLY(initiator, Enabled)});
  printAuthentication(initiator.Authentication);
  printDefaults(initiator.DefaultLoginOptions);
  printSection("iScsiName", {READ_ONLY(initiator, DefaultiSCSIName), WRITABLE(initiator, InitiatorAlias),
                             WRITABLE(initiator, InitiatoriSCSIName)});
  printLoginOptions(initiator.LoginOptions);
  printSection("Qos", {WRITABLE(initiator.QoS, MaxBytesPerSecond), WRITABLE(initiator.QoS, MaxIosPerSecond)});
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetiSCSIStats(MAL_TAG function) {
  MAL_ISCSI_STATISTICS counts{};
  if (const RM_STATUS status = MAL_GetiSCSIStatistics(function, &counts)) return status;
  rm_printf("iSCSI Statistics\n");
  printLines({READ_ONLY(counts, LastFailureTime),
              READ_ONLY(counts, LastFailureType),
              READ_ONLY(counts, LastSessionFailureType),
              READ_ONLY(counts, LastSessionRmtNodeName),
              READ_ONLY(counts, LastTgtFailureAddr),
              READ_ONLY(counts, LastTgtFailureName),
              READ_ONLY(counts, LoginAcceptRsps),
              READ_ONLY(counts, LoginAuthFailRsps),
              READ_ONLY(counts, LoginAuthFails),
              READ_ONLY(counts, LoginFailures),
              READ_ONLY(counts, LoginNegoFails),
              READ_ONLY(counts, LoginOtherFailRsps),
              READ_ONLY(counts, LoginRedirectRsps),
              READ_ONLY(counts, LogoutNormals),
              READ_ONLY(counts, LogoutOthers),
              READ_ONLY(counts, NodeCount),
              READ_ONLY(counts, NodeRoles),
              READ_ONLY(counts, PortalCount),
              READ_ONLY(counts, PortalProtocol),
              READ_ONLY(counts, PortalRole),
              READ_ONLY(counts, PortalTag),
              READ_ONLY(counts, PortRowStatus),
              READ_ONLY(counts, SessionConnectionTimeout),
              READ_ONLY(counts, SessionCount),
              READ_ONLY(counts, SessionDigestErrors),
              READ_ONLY(counts, SessionFailureCount),
              READ_ONLY(counts, SessionFormatErrors)});
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetSTPProp(MAL_TAG portal) {
  MAL_SEND_TARGET_PORTAL_PROPERTIES properties{};
  if (const RM_STATUS status = MAL_GetSendTargetPortalProperties(portal, &properties)) return status;
  rm_printf("SendTarget Portal Properties\n");
  printLoginOptions(properties.LoginOptions);
  printAuthentication(properties.Authentication);
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetTargetProp(MAL_TAG target) {
  MAL_TARGET_PROPERTIES properties{};
  if (const RM_STATUS status = MAL_GetTargetProperties(target, &properties)) return status;
  rm_printf("Target Properties\n");
  printSection("Base Properties",
               {WRITABLE(properties, ETO), READ_ONLY(properties, TargetAlias), READ_ONLY(properties, TargetISCSIName)});
  printLoginOptions(properties.LoginOptions);
  printAuthentication(properties.Authentication);
  rm_printf(" TargetPortals\n");
  for (uint32_t i = 0; i < MAL_MAX_TARGET_PORTALS; ++i) {
    const MAL_TARGET_PORTAL& portal = properties.Portals[i];
    if (allZero(portal.Address.IPv4)) continue;
    rm_printf("  TargetPortal %d\n", i);
    printLines({{"TargetIPAddress", portal.Address.IPv4},
                {"PortNumber", portal.TargetPortNumber},
                READ_ONLY(portal, PortalGroupTag)},
               3);
  }
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetSessionProp(MAL_TAG session) {
  MAL_SESSION_PROPERTIES properties{};
  if (const RM_STATUS status = MAL_GetSessionProperties(session, &properties)) return status;
  const MAL_SESSION_LOGIN_OPTIONS& login = properties.NegotiatedLoginOptions;
  const MAL_SESSION_STATISTICS& counts = properties.Statistics;
  rm_printf("Session Properties\n");
  printSection("Base Properties", {READ_ONLY(properties, iSCSIBoot),
                                   {"ISID", Shown::hex(properties.ISID, "")},
                                   {"ISIDQualifier", Shown::hex(properties.ISIDQualifier, "")},
                                   READ_ONLY(properties, Persistent),
                                   READ_ONLY(properties, SessionInitiatorName),
                                   READ_ONLY(properties, SessionStatus),
                                   READ_ONLY(properties, SessionTSIH)});
  printSection(
      "NegoLoginOptions",
      {READ_ONLY(login, DataPDUInOrder), READ_ONLY(login, DataSequenceInOrder), READ_ONLY(login, DefaultTime2Retain),
       READ_ONLY(login, DefaultTime2Wait), READ_ONLY(login, ErrorRecoveryLevel), READ_ONLY(login, FirstBurstLength),
       READ_ONLY(login, ImmediateData), READ_ONLY(login, InitialR2T), READ_ONLY(login, MaxBurstLength),
       READ_ONLY(login, MaxConnections), READ_ONLY(login, MaxOutstandingR2T)});
  printSection("Statistics",
               {READ_ONLY(counts, CmdPdus), READ_ONLY(counts, CxnTimeoutErrors), READ_ONLY(counts, DigestErrors),
                READ_ONLY(counts, RspPdus), READ_ONLY(counts, RxDataOctetsHigh), READ_ONLY(counts, SessionDirection),
                READ_ONLY(counts, SessionTargetAlias), READ_ONLY(counts, TxDataOctetsHigh)});
  printConnection(properties.Connections[0]);
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetLunProp(MAL_TAG lun) {
  MAL_LUN_PROPERTIES unit{};
  if (const RM_STATUS status = MAL_GetLunProperties(lun, &unit)) return status;
  rm_printf("LUN Properties\n");
  printLines({READ_ONLY(unit, DeviceModelNumber),
              READ_ONLY(unit, DeviceVendorName),
              READ_ONLY(unit, BlockSize),
              READ_ONLY(unit, LUNNumber),
              READ_ONLY(unit, LUNSerialNumber),
              READ_ONLY(unit, LUNSize),
              {"LUNType", Shown::hex(unit.LUNType)}});
  return RM_STATUS_OK;
}

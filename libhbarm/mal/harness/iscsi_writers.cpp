// The tests that change the network, initiators and targets of an iSCSI function.
#include <hbarm/mal/iscsi.h>
#include <hbarm/mal/iscsi_discovery.h>
#include <hbarm/mal/iscsi_network.h>
#include <hbarm/mal/iscsi_targets.h>

#include "base/scope_exit.h"
#include "base/text.h"
#include "mal/harness/settings.h"

namespace hbarm::harness {
namespace {

RM_STATUS setLoginOption(MAL_TAG node, const char* name, const char* value,
                         RM_STATUS (*write)(MAL_TAG, const MAL_LOGIN_OPTIONS*)) {
  MAL_LOGIN_OPTIONS login{};
  if (const RM_STATUS status = setNamed(name, value,
                                        {NAMED(login, DataDigest), NAMED(login, HeaderDigest),
                                         NAMED(login, ImmediateData), NAMED(login, InitialR2T)}))
    return status;
  return write(node, &login);
}

enum class Pieces { Optional, Required };

RM_STATUS setAuthentication(MAL_TAG node, const char* method, const char* list, Pieces pieces,
                            RM_STATUS (*write)(MAL_TAG, const MAL_AUTH_INFO*)) {
  MAL_AUTH_INFO chap{};
  const ScopeExit wipe([&chap] { explicit_bzero(&chap, sizeof chap); });
  copyText(chap.AuthenticationMethod, textOrEmpty(method));
  if (equalsIgnoringCase(chap.AuthenticationMethod, "None")) return write(node, &chap);

  std::string_view rest = textOrEmpty(list);
  const std::span<char> fields[] = {chap.InitiatorCHAPName, chap.InitiatorSecret, chap.TargetCHAPName,
                                    chap.TargetSecret};
  for (const std::span<char> field : fields) {
    const std::string_view piece = nextToken(rest, ",");
    if (piece.empty() && pieces == Pieces::Required) return RM_STATUS_ERROR_ARG;
    copyText(field, piece);
  }
  return write(node, &chap);
}

uint32_t unchangedIfZero(uint32_t number) { return number != 0 ? number : MAL_UNCHANGED; }

}  // namespace
}  // namespace hbarm::harness

using namespace hbarm;
using namespace hbarm::harness;

RM_STATUS MALTST_SetiSCSIPhyProp(MAL_TAG function, const char* name, const char* value) {
  uint32_t enable = 0;
  if (const RM_STATUS status = setNamed(name, value, {{"iSCSIBIOSEnable", enable}})) return status;
  return MAL_SetiSCSIPhysicalProperties(function, &enable);
}

RM_STATUS MALTST_SetTcpIpConfig(MAL_TAG function, const char* name, const char* value) {
  // A gateway of zeros would be deleted.
  MAL_NETWORK_CONFIG network{.DefaultGateway = {0xFF, 0xFF, 0xFF, 0xFF},
                             .VLANEnabled = MAL_UNCHANGED,
                             .VLANId = MAL_UNCHANGED,
                             .Priority = MAL_UNCHANGED,
                             .DHCPEnabled = MAL_UNCHANGED};
  if (const RM_STATUS status = setNamed(
          name, value,
          {NAMED(network, DHCPEnabled), NAMED(network, Priority), NAMED(network, VLANEnabled), NAMED(network, VLANId),
           NAMED(network, DefaultGateway), NAMED(network, InitiatorIPAddress), NAMED(network, InitiatorSubnetMask)}))
    return status;
  return MAL_SetTcpIpConfig(function, &network);
}

RM_STATUS MALTST_Ping(MAL_TAG function, const char* address) {
  uint8_t ipv4[4] = {};
  if (const RM_STATUS status = MAL_StrToIpAddress(ipv4, address)) return status;
  return MAL_Ping(function, ipv4);
}

RM_STATUS MALTST_AddArpTableEntry(MAL_TAG function, const char* address, const char* mac) {
  MAL_ARP_ENTRY entry{};
  if (const RM_STATUS status = setGiven({{entry.IPAddress, address}, {entry.MACAddress, mac}})) return status;
  return MAL_AddArpTableEntry(function, &entry);
}

RM_STATUS MALTST_AddRouteTableEntry(MAL_TAG function, const char* destination, const char* mask, const char* gateway) {
  MAL_ROUTE_ENTRY route{};
  if (const RM_STATUS status =
          setGiven({{route.Destination, destination}, {route.SubnetMask, mask}, {route.Gateway, gateway}}))
    return status;
  return MAL_AddRouteTableEntry(function, &route);
}

RM_STATUS MALTST_AddiSNSServer(MAL_TAG function, const char* address, const char* port) {
  MAL_ISNS_SERVER server{};
  if (const RM_STATUS status = setGiven({{server.Address.IPv4, address}, {server.PortNumber, port}})) return status;
  return MAL_AddiSNSServer(function, &server);
}

RM_STATUS MALTST_AddSTP(MAL_TAG function, const char* address, const char* port) {
  MAL_ISCSI_PORTAL portal{};
  if (const RM_STATUS status = setGiven({{portal.Address.IPv4, address}, {portal.PortNumber, port}})) return status;
  return MAL_AddSendTargetPortal(function, &portal);
}

RM_STATUS MALTST_SetiSCSILogProp(MAL_TAG logicalHba, const char* name, const char* value) {
  MAL_ISCSI_LOGICAL_PROPERTIES initiator{};
  if (const RM_STATUS status =
          setNamed(name, value,
                   {NAMED(initiator, InitiatorAlias), NAMED(initiator, InitiatoriSCSIName),
                    NAMED(initiator.QoS, MaxBytesPerSecond), NAMED(initiator.QoS, MaxIosPerSecond)}))
    return status;
  // The writer always writes the alias.
  if (!equalsIgnoringCase(name, "InitiatorAlias")) {
    MAL_ISCSI_LOGICAL_PROPERTIES current{};
    if (const RM_STATUS status = MAL_GetGroup_InitiatoriSCSIName(logicalHba, &current)) return status;
    fillText(initiator.InitiatorAlias, textOf(current.InitiatorAlias));
  }
  return MAL_SetiSCSILogicalProperties(logicalHba, &initiator);
}

RM_STATUS MALTST_SetiSCSILoginOpt(MAL_TAG logicalHba, const char* name, const char* value) {
  return setLoginOption(logicalHba, name, value, MAL_SetiSCSILoginOptions);
}

RM_STATUS MALTST_SetiSCSIAuthOpt(MAL_TAG logicalHba, const char* method, const char* list) {
  return setAuthentication(logicalHba, method, list, Pieces::Optional, MAL_SetiSCSIAuthOptions);
}

RM_STATUS MALTST_SetSTPLoginOpt(MAL_TAG portal, const char* name, const char* value) {
  return setLoginOption(portal, name, value, MAL_SetSendTargetPortalLoginOptions);
}

RM_STATUS MALTST_SetSTPAuthOpt(MAL_TAG portal, const char* method, const char* list) {
  return setAuthentication(portal, method, list, Pieces::Required, MAL_SetSendTargetPortalAuthOptions);
}

RM_STATUS MALTST_SetTargetLoginOpt(MAL_TAG target, const char* name, const char* value) {
  return setLoginOption(target, name, value, MAL_SetTargetLoginOptions);
}

RM_STATUS MALTST_SetTargetAuthOpt(MAL_TAG target, const char* method, const char* list) {
  return setAuthentication(target, method, list, Pieces::Required, MAL_SetTargetAuthOptions);
}

RM_STATUS MALTST_SetTargetProp(MAL_TAG target, const char* name, const char* value) {
  uint32_t timeout = 0;
  if (const RM_STATUS status = setNamed(name, value, {{"ETO", timeout}})) return status;
  return MAL_SetTargetProperties(target, &timeout);
}

RM_STATUS MALTST_AddTarget(MAL_TAG function, const char* name, const char* address, uint32_t portNumber) {
  MAL_NEW_TARGET target{.PortNumber = portNumber};
  copyText(target.TargetISCSIName, textOrEmpty(name));
  if (const RM_STATUS status = MAL_StrToIpAddress(target.Address.IPv4, address)) return status;
  return MAL_AddTarget(function, &target);
}

RM_STATUS MALTST_TargetLogin(MAL_TAG target, const char* address, uint32_t portNumber, const char* name,
                             uint32_t option) {
  MAL_TARGET_LOGIN login{.PortNumber = unchangedIfZero(portNumber), .LoginOption = unchangedIfZero(option)};
  if (const RM_STATUS status = setGiven({{login.Address.IPv4, address}, {login.IscsiName, name}})) return status;
  return MAL_TargetLogin(target, &login);
}

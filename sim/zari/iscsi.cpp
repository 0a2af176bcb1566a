#include <algorithm>

#include "sim/zari/hardware.h"

namespace sim::zari {
namespace {

constexpr const char* kInitiatorName = "iqn.2011-04.example.vorkad:host";
constexpr const char* kNegotiatedNumbers =
    "MaxConnections MaxOutstandingR2T FirstBurstLength MaxBurstLength DefaultTime2Wait DefaultTime2Retain "
    "ErrorRecoveryLevel DataPDUInOrder DataSequenceInOrder";

bool hasInstanceWith(Node& owner, const std::string& className, const std::string& property, const std::string& value) {
  const auto instances = owner.instancesOf(className);
  return std::any_of(instances.begin(), instances.end(), [&](Node* node) { return (*node)[property].value == value; });
}

/// An action that adds an instance with its arguments in these properties.
Node::Handler adding(std::string className, std::vector<std::string> properties) {
  return
      [className = std::move(className), properties = std::move(properties)](Node& owner, const Arguments& arguments) {
        Node& entry = owner.addInstance(className);
        for (size_t i = 0; i < properties.size(); ++i) entry.set({{properties[i], arguments[i]}});
        return Answer{};
      };
}

Node& addLoginTexts(Node& owner, const std::string& prefix) {
  return owner.addObject(
      prefix + "LoginOptions",
      {{"InitialR2T", "Yes"}, {"ImmediateData", "No"}, {"HeaderDigest", "None"}, {"DataDigest", "CRC32C"}});
}

void addLoginOptions(Node& owner, const std::string& prefix) {
  const std::vector<std::string> names{"AuthenticationMethod", "InitiatorCHAPName", "InitiatorSecret", "TargetCHAPName",
                                       "TargetSecret"};
  Node& authentication = addLoginTexts(owner, prefix).addObject("Authentication");
  const auto clear = [names](Node& group, const Arguments&) {
    for (const std::string& name : names) group.set({{name, name == names[0] ? "None" : ""}});
    return Answer{};
  };
  clear(authentication, {});
  std::vector<Node::Parameter> described;
  for (const std::string& name : names) described.push_back({name, name == names[0]});
  authentication.addAction("ConfigureCHAP", storing(names), described).addAction("DeleteCHAP", clear);
}

void addTables(Node& tcpIp) {
  Node& arp = tcpIp.addObject("ARPTable");
  arp.addInstance("ARPTableEntry", {{"IPAddress", "192.0.2.1"}, {"MACAddress", "02-53-57-00-00-01"}});
  arp.addAction("RefreshARPTableEntry")
      .addAction("AddARPTableEntry", adding("ARPTableEntry", {"IPAddress", "MACAddress"}))
      .addAction("DeleteARPTableEntry", deleting("ARPTableEntry"));

  Node& routes = tcpIp.addObject("RouteTable");
  routes.addInstance("RouteTableEntry",
                     {{"Destination", "198.51.100.0"}, {"SubnetMask", "255.255.255.0"}, {"Gateway", "192.0.2.1"}});
  routes.addAction("AddRouteTableEntry", adding("RouteTableEntry", {"Destination", "SubnetMask", "Gateway"}))
      .addAction("DeleteRouteTableEntry", deleting("RouteTableEntry"));
}

void addIpv6(Node& tcpIp) {
  tcpIp
      .addObject("IPv6Configuration", {{"IPv6State", "Manual"},
                                       {"DefaultIPv6Gateway", "2001:db8::1"},
                                       {"InitiatorLinkLocalAddress", "fe80::10"},
                                       {"InitiatorRoutableAddress1", "2001:db8::10"},
                                       {"InitiatorRoutableAddress2", "::"}})
      .addAction("AutoAssignEnable", setting({{"IPv6State", "AutoAssign"}}))
      .addAction("AutoAssignDisable", setting({{"IPv6State", "Manual"}}))
      .addAction("DeleteDefaultIpv6Gateway", setting({{"DefaultIPv6Gateway", "::"}}))
      .addAction("ConfigureIPv6Address", [](Node& ipv6, const Arguments& arguments) {
        ipv6[arguments[0] == "0" ? "InitiatorLinkLocalAddress" : "InitiatorRoutableAddress" + arguments[0]].value =
            arguments[1];
        return Answer{};
      });
}

void addNetwork(Node& iscsi, const Place& place) {
  Node& network = iscsi.addObject("Network");
  addVnic(network.addObject("NICConfiguration", {{"MACAddress", macOf(place)},
                                                 {"PermanentMACAddress", macOf(place)},
                                                 {"ActivePort", std::to_string(place.port)},
                                                 {"MaxMTUSize", "8342"},
                                                 {"LogicalLinkStatus", "Up"},
                                                 {"PortSpeed", "10Gb"},
                                                 {"PortMaxSpeed", "20Gb"}}));

  Node& tcpIp = network.addObject("TCPIPConfiguration", {{"InitiatorIPAddress", "192.0.2.10"},
                                                         {"InitiatorSubnetMask", "255.255.255.0"},
                                                         {"DefaultGateway", "192.0.2.1"},
                                                         {"DHCPEnabled", "False"},
                                                         {"VLANEnabled", "False"},
                                                         {"VLANId", "0"},
                                                         {"Priority", "0"}});
  tcpIp.addAction("ConfigureIPAddress", storing({"InitiatorIPAddress", "InitiatorSubnetMask"}))
      .addAction("DeleteDefaultGateway", setting({{"DefaultGateway", "0.0.0.0"}}))
      .addAction("DHCPEnable", setting({{"DHCPEnabled", "True"}}))
      .addAction("DHCPDisable", setting({{"DHCPEnabled", "False"}}))
      .addAction("VLANDisable", setting({{"VLANEnabled", "False"}}))
      .addAction("ConfigureVLAN",
                 [](Node& owner, const Arguments& arguments) {
                   owner.set({{"VLANEnabled", "True"}, {"VLANId", arguments[0]}, {"Priority", arguments[1]}});
                   return Answer{};
                 })
      .addAction("Ping");
  addIpv6(tcpIp);
  addTables(tcpIp);
}

void addDiscovery(Node& iscsi) {
  Node& isns = iscsi.addObject("iSNS", {{"iSNSEnabled", "yes"}});
  isns.addInstance("iSNSServer", {{"IPAddress", "192.0.2.5"}, {"PortNumber", "3205"}});
  isns.addAction("ConfigureiSNSServer", adding("iSNSServer", {"IPAddress", "PortNumber"}))
      .addAction("DeleteiSNSServer", deleting("iSNSServer"))
      .addAction("DiscoveryiSNSThruDHCP");

  Node& discovery = iscsi.addObject("Discovery");
  addSendTargetPortal(discovery, "192.0.2.20");
  discovery.addAction("RefreshAvailableTargets")
      .addAction("DeleteSendTargetPortal", deleting("SendTargetPortal"))
      .addAction("AddSendTargetPortal", [](Node& owner, const Arguments& arguments) {
        if (hasInstanceWith(owner, "SendTargetPortal", "IpAddress", arguments[0]))
          return refusal(22, "The portal exists");
        addSendTargetPortal(owner, arguments[0], arguments[1]);
        return Answer{};
      });
}

void addLogicalHba(Node& iscsi) {
  Node& hba = iscsi.addInstance("LogicalHBA", {{"Enabled", "Yes"}});
  hba.addObject("InitiatoriSCSIName", {{"InitiatoriSCSIName", kInitiatorName}, {"InitiatorAlias", "host"}});
  addLoginOptions(hba, "Initiator");
  addLoginTexts(hba, "InitiatorDefault")
      .setCounters(kNegotiatedNumbers, 1)
      .set({{"MaxRecvDataSegmentLength", "65536"}});
  hba.addObject("iSCSIQoS", {{"MinBitsPerSecond", "100"},
                             {"MaxBitsPerSecond", "10000"},
                             {"MaxBytesPerSecond", "1250"},
                             {"MaxIosPerSecond", "50000"}});
}

void addStatistics(Node& iscsi) {
  iscsi
      .addObject("iSCSIStatistics", {{"LastFailureType", "Timeout"},
                                     {"LastSessionFailureType", "Digest"},
                                     {"LastSessionRmtNodeName", "iqn.2011-04.example.array:a"},
                                     {"LastTgtFailureAddr", "192.0.2.21"},
                                     {"LastTgtFailureName", "iqn.2011-04.example.array:b"}})
      .setCounters(
          "LastFailureTime LoginAcceptRsps LoginAuthFailRsps LoginAuthFails LoginFailures LoginNegoFails "
          "LoginOtherFailRsps LoginRedirectRsps LogoutNormals LogoutOthers NodeCount NodeRoles PortalCount "
          "PortalProtocol PortalRole PortalTag PortRowStatus SessionConnectionTimeout SessionCount "
          "SessionDigestErrors SessionFailureCount SessionFormatErrors",
          1);
}

void addSession(Node& target) {
  Node& session = target.addInstance("Session", {{"ISID", "0x40000137a001"},
                                                 {"ISIDQualifier", "1f"},
                                                 {"SessionTSIH", "9"},
                                                 {"SessionInitiatorName", kInitiatorName},
                                                 {"SessionStatus", "Open"},
                                                 {"iSCSIBoot", "false"},
                                                 {"Persistent", "True"}});
  session.addObject("SessionNegotiatedLoginOptions", {{"InitialR2T", "Yes"}, {"ImmediateData", "No"}})
      .setCounters(kNegotiatedNumbers, 11);
  session.addObject("iSCSISessionStatistics", {{"SessionDirection", "Outbound"}, {"SessionTargetAlias", "array"}})
      .setCounters("CmdPdus RspPdus TxDataOctetsHigh RxDataOctetsHigh DigestErrors CxnTimeoutErrors", 21);
  session
      .addInstance("Connection", {{"SourceIPAddress", "192.0.2.10"},
                                  {"DestinationIPAddress", target["TargetPortal0/TargetIPAddress"].value},
                                  {"RedirectedDestinationIPAddress", "0.0.0.0"},
                                  {"iSCSIConnectionID", "1"},
                                  {"SourcePortNumber", "49152"},
                                  {"DestinationPortNumber", "3260"},
                                  {"RedirectedDestinationPort", "0"},
                                  {"Status", "Logged in"}})
      .addObject("ConnectionNegotiatedLoginOptions", {{"MaxSendDataSegmentLength", "8192"},
                                                      {"TCPMSS", "1460"},
                                                      {"AuthenticationMethod", "None"},
                                                      {"DataDigest", "CRC32C"},
                                                      {"HeaderDigest", "None"}});
}

Answer addTargetPortal(Node& target, const Arguments& arguments) {
  if (hasInstanceWith(target, "TargetPortal", "TargetIPAddress", arguments[0]))
    return refusal(214, "The portal exists");
  target.addInstance("TargetPortal",
                     {{"TargetIPAddress", arguments[0]}, {"TargetPortNumber", arguments[1]}, {"PortalGroupTag", "1"}});
  return {};
}

Answer logIn(Node& target, const Arguments&) {
  if (!target.numbersOf("Session").empty()) return refusal(287, "A session exists");
  addSession(target);
  return {};
}

}  // namespace

Node& addSendTargetPortal(Node& discovery, const std::string& address, const std::string& port) {
  Node& portal = discovery.addInstance(
      "SendTargetPortal", {{"IpAddress", address}, {"PortNumber", port}, {"PortMacAddress", "02-53-54-00-00-20"}});
  addLoginOptions(portal, "SendTargetPortal");
  return portal.addAction("DiscoverTargets");
}

Node& addTarget(Node& iscsi, const std::string& name, const std::string& address, const std::string& port) {
  Node& target = iscsi.addInstance("Target", {{"TargetISCSIName", name}, {"TargetAlias", "array"}, {"ETO", "30"}});
  addLoginOptions(target, "Target");
  addTargetPortal(target, {address, port});
  return target.addAction("AddTargetPortal", addTargetPortal)
      .addAction("Login", logIn)
      .addAction("Logout", deleting("Session"))
      .addAction("RescanLUNs");
}

Node& addIscsi(Node& controller, const Place& place, const ControllerModel& model) {
  Node& iscsi = controller.addInstance(
      "iSCSIPhysicalHBA", {{"DefaultETO", "30"}, {"LDTO", "20"}, {"MaxCDBLength", "16"}, {"iSCSIBIOSEnable", "no"}});
  addFunctionBasics(iscsi, place, model, /*iscsi=*/true);
  addNetwork(iscsi, place);
  addDiscovery(iscsi);
  addLogicalHba(iscsi);
  addStatistics(iscsi);

  Node& target = addTarget(iscsi, "iqn.2011-04.example.array:a", "192.0.2.20");
  addTargetPortal(target, {"2001:db8::20", "3261"});
  addSession(target);
  target.addInstance("LUN", {{"LUNType", "0x0c"},
                             {"LUNNumber", "0"},
                             {"LUNSize", "1024 MB"},
                             {"BlockSize", "512"},
                             {"DeviceVendorName", "SIMDISK"},
                             {"DeviceModelNumber", "Array 1"},
                             {"LUNSerialNumber", "SD0001"}});

  return iscsi.addAction("EraseConfiguration")
      .addAction("DeleteTarget", deleting("Target"))
      .addAction("AddTarget", [](Node& owner, const Arguments& arguments) {
        if (hasInstanceWith(owner, "Target", "TargetISCSIName", arguments[0])) return refusal(21, "The target exists");
        return Answer{.newTag = addTarget(owner, arguments[0], arguments[1], arguments[2]).tag};
      });
}

}  // namespace sim::zari

#include "mal/iscsi/tcp_ip.h"

#include <hbarm/mal/iscsi_network.h>

#include <algorithm>

#include "mal/client/action.h"
#include "mal/client/addresses.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

// Last-status codes.
constexpr uint32_t kNoLease = 33;
constexpr uint32_t kGatewayRefused = 50;

// The provider takes address and mask only together. These stand in for the one that neither side has.
constexpr const char* kFallbackAddress = "169.254.1.109";
constexpr const char* kFallbackMask = "255.255.255.0";

bool isTrue(const Node& node, const char* name) {
  Value text;
  return node.read(name, text.buffer()) && text.view() == "True";
}

/// "DHCPEnable" succeeds whether or not a server answered.
RM_STATUS checkLease() { return explain({{kNoLease, RM_STATUS_ERROR_DHCP_NO_ADDRESS}}, RM_STATUS_OK); }

/// One MAL_SetTcpIpConfig. Each step notes whether the request asked anything of it.
class TcpIpChange {
 public:
  TcpIpChange(const Node& tcpIp, const Node& ipv6, const MAL_NETWORK_CONFIG& config)
      : tcpIp_(tcpIp), ipv6_(ipv6), config_(config) {}

  RM_STATUS apply() {
    for (const auto step : {&TcpIpChange::applyVlan, &TcpIpChange::applyDhcp, &TcpIpChange::applyIpv4Gateway,
                            &TcpIpChange::applyIpv4Address, &TcpIpChange::applyIpv6}) {
      if (const RM_STATUS status = (this->*step)()) return status;
    }
    return changed_ ? RM_STATUS_OK : RM_STATUS_ERROR_BAD_PARAM_NAME;
  }

 private:
  RM_STATUS applyVlan() {
    const bool off = config_.VLANEnabled == MAL_OFF;
    const bool asked =
        off ? isTrue(tcpIp_, "VLANEnabled") : config_.VLANId != MAL_UNCHANGED || config_.Priority != MAL_UNCHANGED;
    if (!asked) return RM_STATUS_OK;
    changed_ = true;
    if (const RM_STATUS status = off ? Action(tcpIp_, "VLANDisable").run() : configureVlan()) return status;
    // A lease from the old VLAN is of no use, unless the next step deals with DHCP anyway.
    return config_.DHCPEnabled == MAL_UNCHANGED ? Int_MAL_ToggleDHCP(tcpIp_.tag()) : RM_STATUS_OK;
  }

  RM_STATUS configureVlan() const {
    Node node = tcpIp_;
    const auto givenOrCurrent = [&node](uint32_t number, const char* name) -> Value {
      if (number != MAL_UNCHANGED) return decimal(number);
      Value current;
      node = node.read(name, current.buffer());
      return !current.empty() ? current : "0";
    };
    const Parameters parameters{givenOrCurrent(config_.VLANId, "VLANId"), givenOrCurrent(config_.Priority, "Priority")};
    return Action(node, "ConfigureVLAN").run(parameters);
  }

  RM_STATUS applyDhcp() {
    if (config_.DHCPEnabled == MAL_UNCHANGED) return RM_STATUS_OK;
    if (!isOnOrOff(config_.DHCPEnabled)) return RM_STATUS_ERROR_INVALID_VALUE;
    changed_ = true;
    if (config_.DHCPEnabled == MAL_OFF) return Action(tcpIp_, "DHCPDisable").run();
    const RM_STATUS status = Action(tcpIp_, "DHCPEnable").run();
    return status == RM_STATUS_OK ? checkLease() : status;
  }

  RM_STATUS applyIpv4Gateway() {
    const Ipv4Bytes gateway = config_.DefaultGateway;
    if (isNewIpAddress(gateway)) return writeGateway(tcpIp_, "DefaultGateway", ipv4Text(gateway));
    return isIpAddressAllZeros(gateway) ? deleteGateway(tcpIp_, "DeleteDefaultGateway") : RM_STATUS_OK;
  }

  RM_STATUS applyIpv6Gateway() {
    const Ipv6Bytes gateway = config_.DefaultIPv6Gateway.address;
    if (isNewIpv6Address(gateway)) return writeGateway(ipv6_, "DefaultIPv6Gateway", ipv6Text(gateway));
    return isIpv6AddressAllZeros(gateway) ? deleteGateway(ipv6_, "DeleteDefaultIpv6Gateway") : RM_STATUS_OK;
  }

  RM_STATUS writeGateway(const Node& node, const char* name, const Value& address) {
    changed_ = true;
    const Node property = node.property(name);
    if (!property) return property.status();
    if (node.write(property, address)) return RM_STATUS_OK;
    return explain({{kGatewayRefused, RM_STATUS_ERROR_INVALID_VALUE}}, RM_STATUS_ERROR_MAL);
  }

  RM_STATUS deleteGateway(const Node& node, const char* action) {
    changed_ = true;
    return Action(node, action).run();
  }

  RM_STATUS applyIpv4Address() {
    if (!isNewIpAddress(config_.InitiatorIPAddress) && !isNewIpAddress(config_.InitiatorSubnetMask))
      return RM_STATUS_OK;
    changed_ = true;
    Node node = tcpIp_;
    const auto givenOrCurrent = [&node](Ipv4Bytes given, const char* name, const char* fallback) -> Value {
      if (isNewIpAddress(given)) return ipv4Text(given);
      Value current;
      node = node.read(name, current.buffer());
      return current.view() != "0.0.0.0" ? current : fallback;
    };
    const Parameters parameters{givenOrCurrent(config_.InitiatorIPAddress, "InitiatorIPAddress", kFallbackAddress),
                                givenOrCurrent(config_.InitiatorSubnetMask, "InitiatorSubnetMask", kFallbackMask)};
    return Action(node, "ConfigureIPAddress").run(parameters);
  }

  RM_STATUS applyIpv6() {
    if (config_.IPv6Enabled == 0) return RM_STATUS_OK;
    // Sent with every IPv6 request, and so not counted as a change.
    const RM_STATUS assignment = config_.IPv6AutoAssign != 0 ? Action(ipv6_, "AutoAssignEnable").run({"Auto"})
                                                             : Action(ipv6_, "AutoAssignDisable").run({kNotGiven});
    if (assignment != RM_STATUS_OK) return assignment;
    if (const RM_STATUS status = applyIpv6Gateway()) return status;
    return applyIpv6Addresses();
  }

  /// All three are sent as soon as one is given.
  RM_STATUS applyIpv6Addresses() {
    struct Slot {
      const char* name;
      Ipv6Bytes address;
    };
    const Slot slots[]{{"InitiatorLinkLocalAddress", config_.InitiatorLinkLocalAddress.address},
                       {"InitiatorRoutableAddress1", config_.InitiatorRoutableAddress1.address},
                       {"InitiatorRoutableAddress2", config_.InitiatorRoutableAddress2.address}};
    const auto given = [](const Slot& slot) { return isNewIpv6Address(slot.address); };
    if (std::none_of(std::begin(slots), std::end(slots), given)) return RM_STATUS_OK;
    changed_ = true;
    uint32_t index = 0;
    for (const Slot& slot : slots) {
      Value text = ipv6Text(slot.address);
      const Node node = given(slot) ? ipv6_ : ipv6_.read(slot.name, text.buffer());
      if (const RM_STATUS status = Action(node, "ConfigureIPv6Address").run({decimal(index++), text})) return status;
    }
    return RM_STATUS_OK;
  }

  const Node tcpIp_;
  const Node ipv6_;
  const MAL_NETWORK_CONFIG& config_;
  bool changed_ = false;
};

}  // namespace

RM_STATUS hbarm::Int_MAL_ToggleDHCP(MAL_TAG tcpIp) {
  const Node node(tcpIp);
  if (!isTrue(node, "DHCPEnabled")) return RM_STATUS_OK;
  const Action disable(node, "DHCPDisable");
  const Action enable(node, "DHCPEnable");
  if (!enable || disable.run() != RM_STATUS_OK) return RM_STATUS_OK;
  if (enable.run() == RM_STATUS_OK) return checkLease();
  // One more try, so as not to leave DHCP off.
  enable.run();
  return RM_STATUS_OK;
}

RM_STATUS MAL_GetGroup_Network(MAL_TAG function, MAL_NETWORK_CONFIG* config) {
  Node tcpIp = tcpIpOf(function);
  const Node ipv6 = tcpIp.object("IPv6Configuration");
  char state[35]{};
  tcpIp = tcpIp.after(ipv6)
              .flags({MAL_FIELD(config, DHCPEnabled), MAL_FIELD(config, VLANEnabled)})
              .ints({MAL_FIELD(config, Priority), MAL_FIELD(config, VLANId)});
  tcpIp = tcpIp.after(ipv6.after(tcpIp).read("IPv6State", state))
              .ipv4s({MAL_FIELD(config, InitiatorIPAddress), MAL_FIELD(config, InitiatorSubnetMask),
                      MAL_FIELD(config, DefaultGateway)});
  if (!tcpIp) return tcpIp.status();

  config->IPv6Enabled = textOf(state) != kNotApplicable;
  config->IPv6AutoAssign = textOf(state) == "AutoAssign";
  if (config->IPv6Enabled == 0) return RM_STATUS_OK;
  return ipv6
      .ipv6s({MAL_FIELD(config, DefaultIPv6Gateway), MAL_FIELD(config, InitiatorLinkLocalAddress),
              MAL_FIELD(config, InitiatorRoutableAddress1), MAL_FIELD(config, InitiatorRoutableAddress2)})
      .status();
}

RM_STATUS MAL_GetTcpIpConfig(MAL_TAG function, MAL_NETWORK_CONFIG* config) {
  return MAL_GetGroup_Network(function, config);
}

RM_STATUS MAL_SetTcpIpConfig(MAL_TAG function, const MAL_NETWORK_CONFIG* config) {
  const Node tcpIp = tcpIpOf(function);
  const Node ipv6 = tcpIp.object("IPv6Configuration");
  return ipv6 ? TcpIpChange(tcpIp, ipv6, *config).apply() : ipv6.status();
}

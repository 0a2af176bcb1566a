// A port's state, beacon, transceiver and throttle.
#include <hbarm/mal/port.h>

#include "mal/client/action.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

/// A last-status code.
constexpr uint32_t kOtherPortBeacons = 236;

std::optional<uint32_t> portStateOf(std::string_view text) {
  if (equalsIgnoringCase(text, kEnabledDisabled.on)) return MAL_ON;
  if (equalsIgnoringCase(text, kEnabledDisabled.off)) return MAL_OFF;
  for (const char* stateless : {"Not Supported", "NA", "N/A", ""}) {
    if (equalsIgnoringCase(text, stateless)) return MAL_UNKNOWN;
  }
  return std::nullopt;
}

RM_STATUS setBeacon(MAL_TAG port, uint32_t state) {
  const Action beacon(Node(port), "Beacon");
  if (state == MAL_OFF) return beacon.run({"0", "0", "Disabled"});
  return beacon.run({"60", "0", "Enabled"}, [](RM_STATUS) {
    return explain({{kOtherPortBeacons, RM_STATUS_ERROR_BEACON_ON_OTHER_PORT}}, RM_STATUS_ERROR_MAL);
  });
}

}  // namespace

RM_STATUS MAL_GetGroup_PortDiscoveryAndConfiguration(MAL_TAG port, MAL_PORT_PHYS_PROPERTIES* properties) {
  const Node node(port);
  node.texts({MAL_FIELD(properties, PhysicalLinkStatus), MAL_FIELD(properties, PortName),
              MAL_FIELD(properties, FCoEWWPN), MAL_FIELD(properties, InterfaceType),
              MAL_FIELD(properties, FCoELinkSpeed)})
      .ignore();
  node.flags({MAL_FIELD(properties, BeaconState), MAL_FIELD(properties, PortState)}).ignore();
  node.ints({MAL_FIELD(properties, PortNumber)}).ignore();
  node.hexes({MAL_FIELD(properties, PHYType)}).ignore();
  return RM_STATUS_OK;
}

RM_STATUS MAL_Dump_Transceiver(MAL_TAG port, const char* page, uint32_t words[MAL_TRANSCEIVER_WORDS]) {
  LastStatus answer;
  if (const RM_STATUS status = Action(Node(port), "DumpTransceiverData").ask({page}, answer)) return status;
  parseHexTokens(textOf(answer.text), std::span(words, MAL_TRANSCEIVER_WORDS));
  return RM_STATUS_OK;
}

RM_STATUS MAL_GetPortPhysicalProperties(MAL_TAG port, MAL_PORT_PHYS_PROPERTIES* properties) {
  return Node(port)
      .then(MAL_GetGroup_PortDiscoveryAndConfiguration, properties)
      .then(MAL_Dump_Transceiver, "A0", properties->TransceiverPageA0)
      .then(MAL_Dump_Transceiver, "A2", properties->TransceiverPageA2)
      .status();
}

RM_STATUS MAL_GetPhysicalLinkStatus(MAL_TAG port, char* linkStatus, uint32_t* portState) {
  Node(port).read("PhysicalLinkStatus", {linkStatus, MAL_VALUE_SIZE}).ignore();
  Value text;
  if (const RM_STATUS status = Node(port).read("PortState", text.buffer()).status()) return status;
  const auto state = portStateOf(text.view());
  if (!state) return RM_STATUS_ERROR_MAL;
  *portState = *state;
  return RM_STATUS_OK;
}

RM_STATUS MAL_SetPortPhysicalProperties(MAL_TAG port, const MAL_PORT_PHYS_SETTINGS* settings) {
  Node node(port);
  if (isOnOrOff(settings->PortState)) node = node.write("PortState", kEnabledDisabled(settings->PortState));
  if (isOnOrOff(settings->BeaconState)) node = node.then(setBeacon, settings->BeaconState);
  return node.status();
}

RM_STATUS MAL_GetTxThrottle(MAL_TAG port, uint32_t* throttle) {
  *throttle = 0;
  return Node(port).ints({MAL_ROW("TxThrottle", *throttle)}).status();
}

RM_STATUS MAL_SetTxThrottle(MAL_TAG port, uint32_t throttle) {
  return Node(port).write("TxThrottle", decimal(throttle)).status();
}

// The port list, and the short list of a port's state.
#include <hbarm/iscsi.h>

#include "api/attributes/extra_values.h"
#include "api/attributes/link_speed.h"
#include "api/attributes/sources.h"
#include "base/text.h"
#include "runtime/log.h"
#include "runtime/registry/features.h"
#include "runtime/registry/port_queries.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

struct PortFacts {
  RM_STATUS read(const HBA_NAME& wwpn, const PortClass& kind, const char* tracedAs) {
    HbaReading reading(wwpn, tracedAs);
    handle = reading.handle();
    reading.readNamedPort(port);
    if (reading.status() == RM_STATUS_OK && !kind.isFcoe()) updateFCPortState(wwpn, &port.PortState);
    return reading.status();
  }

  HBA_HANDLE handle = 0;
  HBA_PORTATTRIBUTES port{};
};

void appendSpeedSetting(AttributeWriter& out, const HBA_NAME& wwpn, const PortFacts& facts) {
  // The HBA API has no bit for this answer, and reports no speed at all.
  constexpr uint32_t kSpeedNotNegotiated = 0x8000;
  uint32_t speeds = 0;
  std::string forced;
  const bool known = getFCLinkSpeedAttrs(wwpn, facts.handle, speeds, forced) == RM_STATUS_OK;
  const bool replace = known && facts.port.PortSupportedSpeed == 0 && speeds == kSpeedNotNegotiated;
  out.u32(RM_ATTR_SUPPORTED_SPEEDS, replace ? speeds : facts.port.PortSupportedSpeed);
  if (known && !forced.empty()) out.text(RM_ATTR_FORCED_LINK_SPEED, forced);
}

void appendBoard(AttributeWriter& out, const HBA_NAME& wwpn, bool isFcoe, const PortFacts& facts) {
  const HBA_PORTATTRIBUTES& port = facts.port;
  const bool canForceSpeed = !isFcoe && (hasFeature(wwpn, Feature::BrevikFc) || hasFeature(wwpn, Feature::Fennix));
  const auto recordedKind = Recorded::ofPort(wwpn).number(RM_ATTR_ADAPTER_PORT_KIND);
  const uint32_t kind = recordedKind.value_or(kPortKindFc);

  if (recordedKind) out.u32(RM_ATTR_ADAPTER_PORT_KIND, kind);
  out.bytes(RM_ATTR_NODE_WWN, port.NodeWWN.wwn);
  out.bytes(RM_ATTR_PORT_WWN, port.PortWWN.wwn);
  out.bytes(RM_ATTR_FABRIC_NAME, port.FabricName.wwn);
  out.bytes(RM_ATTR_SUPPORTED_FC4_TYPES, port.PortSupportedFc4Types.bits);
  out.bytes(RM_ATTR_ACTIVE_FC4_TYPES, port.PortActiveFc4Types.bits);
  out.text(RM_ATTR_PORT_SYMBOLIC_NAME, textOf(port.PortSymbolicName));
  out.text(RM_ATTR_OS_DEVICE_NAME, textOf(port.OSDeviceName));
  out.u32(RM_ATTR_PORT_KIND, isFcoe ? kPortKindFcoe : kind);
  out.u32(RM_ATTR_PORT_FC_ID, port.PortFcId);
  out.u32(RM_ATTR_PORT_TYPE, port.PortType);
  out.u32(RM_ATTR_CLASSES_OF_SERVICE, port.PortSupportedClassofService);
  if (!canForceSpeed) out.u32(RM_ATTR_SUPPORTED_SPEEDS, port.PortSupportedSpeed);
  out.u32(RM_ATTR_MAX_FRAME_SIZE, port.PortMaxFrameSize);
  out.u32(RM_ATTR_DISCOVERED_PORTS, port.NumberofDiscoveredPorts);
  if (isFcoe) return;

  out.u32(RM_ATTR_PHYSICAL_PORT_STATE, port.PortState);
  out.u32(RM_ATTR_PORT_STATE, port.PortState);
  out.u32(RM_ATTR_PORT_SPEED, port.PortSpeed);
  if (uint32_t fec = 0; (kind == kPortKindBrevikFc || kind == kPortKindFennix) &&
                        getAddlPortAttributesSLI4(wwpn, facts.handle, fec) == RM_STATUS_OK) {
    out.u32(RM_ATTR_FEC_STATE, fec);
  }
  if (canForceSpeed) appendSpeedSetting(out, wwpn, facts);
}

void appendFunction(AttributeWriter& out, const Recorded& function, bool isNic) {
  function.append(out, {name(RM_ATTR_PORT_WWN), number(RM_ATTR_MAX_MTU), number(RM_ATTR_LINK_DOWN_TIMEOUT),
                        number(RM_ATTR_DEFAULT_EXTENDED_TIMEOUT), number(RM_ATTR_PORT_KIND),
                        number(RM_ATTR_SUPPORTED_SPEEDS), number(RM_ATTR_MAX_CDB_LENGTH), text(RM_ATTR_PERMANENT_MAC),
                        text(RM_ATTR_CURRENT_MAC), number(RM_ATTR_VNIC_ENABLED)});
  if (function.number(RM_ATTR_VNIC_ENABLED).value_or(0) != 0) {
    function.append(out, {text(RM_ATTR_VNIC_NAME), number(RM_ATTR_VNIC_OUTER_VLAN), text(RM_ATTR_VNIC_MIN_BANDWIDTH),
                          text(RM_ATTR_VNIC_MAX_BANDWIDTH)});
  }
  if (isNic) {
    function.append(out, {text(RM_ATTR_INTERFACE_NAME), number(RM_ATTR_CURRENT_MTU), text(RM_ATTR_CIM_PROTOCOL_IF_TYPE),
                          text(RM_ATTR_CIM_LINK_TECHNOLOGY), text(RM_ATTR_CIM_CAPABILITIES),
                          text(RM_ATTR_CIM_ENABLED_CAPABILITIES), number(RM_ATTR_SRIOV_STATE)});
  } else {
    function.append(out, {number(RM_ATTR_ISCSI_BOOT_STATE)});
  }
}

void appendPhysicalPort(AttributeWriter& out, const Recorded& function) {
  function.append(out, {number(RM_ATTR_PORT_STATE), number(RM_ATTR_PHYSICAL_PORT_STATE), text(RM_ATTR_PHY_DESCRIPTION),
                        number(RM_ATTR_INTERFACE_TYPE), number(RM_ATTR_PHY_TYPE)});
  if (function.text(RM_ATTR_FORCED_LINK_SPEED).value_or("").empty()) return;
  function.append(out, {text(RM_ATTR_FORCED_LINK_SPEED), number(RM_ATTR_SPEED_MODE), number(RM_ATTR_CABLE_LENGTH),
                        text(RM_ATTR_AUTONEG_SPEEDS), text(RM_ATTR_FORCEABLE_SPEEDS)});
}

/// Appends the converged model's speed text for `source` under `tag`.
void appendSpeedText(AttributeWriter& out, RM_ATTR_TAG tag, const HBA_NAME& function, RM_ATTR_TAG source,
                     uint32_t currentSpeed = 0) {
  char speed[RM_CNA_SPEED_TEXT_SIZE]{};
  if (CvnCNAGetPortSpeed(function, speed, source, &currentSpeed) == RM_STATUS_OK) out.text(tag, textOf(speed));
}

std::string bandwidthText(uint16_t hundredsOfMegabits) {
  const double megabits = hundredsOfMegabits * 100.0;
  return megabits >= 1000 ? formatText("%.2g Gbit/sec", megabits / 1000) : formatText("%g Mbit/sec", megabits);
}

void appendIscsiBandwidths(AttributeWriter& out, const HBA_NAME& function) {
  RM_PORT_QOS qos{.version = RM_PORT_QOS_VERSION};
  if (CRM_iSCSI_GetQoS(function, &qos) != RM_STATUS_OK) return;
  out.text(RM_ATTR_MIN_BANDWIDTH_TEXT, bandwidthText(qos.iscsi.MinBitsPerSecond));
  if (qos.iscsi.MaxBitsPerSecond != 0) {
    out.text(RM_ATTR_MAX_BANDWIDTH_TEXT, bandwidthText(qos.iscsi.MaxBitsPerSecond));
  } else {
    appendSpeedText(out, RM_ATTR_MAX_BANDWIDTH_TEXT, function, RM_ATTR_LINK_SPEED_TEXT);
  }
}

void appendSpeeds(AttributeWriter& out, const HBA_NAME& function, const PortClass& kind, uint32_t currentSpeed) {
  appendSpeedText(out, RM_ATTR_LINK_SPEED_TEXT, function, RM_ATTR_LINK_SPEED_TEXT, currentSpeed);
  if (kind.isIscsi()) return appendIscsiBandwidths(out, function);
  if (uint32_t throttle = 0; kind.isFcoe() && CvnCNAGetPfcThrottle(function, &throttle) == RM_STATUS_OK) {
    out.u32(RM_ATTR_PFC_THROTTLE, throttle);
  }
  appendSpeedText(out, RM_ATTR_MIN_BANDWIDTH_TEXT, function, RM_ATTR_MIN_BANDWIDTH_TEXT);
  appendSpeedText(out, RM_ATTR_MAX_BANDWIDTH_TEXT, function, RM_ATTR_MAX_BANDWIDTH_TEXT);
}

/// The PHY's maker defines most of these numbers, so they go by their place.
void appendCopperPhy(AttributeWriter& out, const Recorded& function) {
  const auto phy = [](RM_ATTR_TAG place) { return number(RM_ATTR_PHY_FIRST + place); };
  function.append(out, {phy(16),
                        phy(17),
                        number(RM_ATTR_PHY_FLAGS),
                        phy(0),
                        wide(RM_ATTR_PHY_WIDE_1),
                        number(RM_ATTR_PHY_MODE),
                        phy(3),
                        phy(4),
                        phy(5),
                        phy(6),
                        phy(7),
                        phy(9),
                        phy(10),
                        phy(11),
                        phy(12),
                        phy(15),
                        number(RM_ATTR_PHY_EXTRA),
                        wide(RM_ATTR_PHY_WIDE_2),
                        wide(RM_ATTR_PHY_WIDE_3),
                        text(RM_ATTR_PHY_CONFIGURATION_ID),
                        text(RM_ATTR_PHY_FIRMWARE_VERSION)});
}

void appendConvergedState(AttributeWriter& out, const HBA_NAME& functionName) {
  traceLine(LogBit::Errors, "CvnCNAGetPortState : ObjectPort = %s\n",
            hexText({functionName.wwn, kMacSize}, "-", HexCase::Upper).c_str());
  const auto function = Recorded::ofFunction(functionName);
  if (const auto state = function.number(RM_ATTR_PORT_STATE)) {
    traceLine(LogBit::Errors, "CvnCNAGetPortState : port state = %d", *state);
    out.u32(RM_ATTR_PORT_STATE, *state);
  }
  if (const auto state = function.number(RM_ATTR_PHYSICAL_PORT_STATE)) {
    traceLine(LogBit::Errors, "CvnCNAGetPortState : physical port state = %d", *state);
    out.u32(RM_ATTR_PHYSICAL_PORT_STATE, *state);
  }
}

}  // namespace

RM_STATUS buildPortAttributes(const HBA_NAME& wwpn, AttributeWriter& out) {
  const PortClass kind(wwpn, RM_CNA_REFRESH_ADAPTER_AND_PORT);
  const auto function = Recorded::ofFunction(wwpn);
  PortFacts facts;
  if (kind.isBoard()) {
    if (const RM_STATUS status = facts.read(wwpn, kind, __func__)) return status;
    appendBoard(out, wwpn, kind.isFcoe(), facts);
  } else {
    appendFunction(out, function, kind.isNic());
  }
  if (kind.isConverged()) {
    appendPhysicalPort(out, function);
    appendSpeeds(out, wwpn, kind, facts.port.PortSpeed);
  }
  if (hasFeature(wwpn, Feature::BaseT)) appendCopperPhy(out, function);
  if (kind.isNic()) function.append(out, {number(RM_ATTR_VEPA_STATE)});
  return out.status();
}

RM_STATUS CvnCNAGetPortState(const HBA_NAME& wwpn, AttributeWriter& out) {
  const PortClass kind(wwpn, RM_CNA_REFRESH_LINK);
  PortFacts facts;
  if (kind.isBoard()) {
    if (const RM_STATUS status = facts.read(wwpn, kind, nullptr)) return status;
  }
  if (kind.isConverged()) {
    appendConvergedState(out, wwpn);
  } else {
    traceLine(LogBit::Errors, "CvnCNAGetPortState : port state = %d", facts.port.PortState);
    out.u32(RM_ATTR_PORT_STATE, facts.port.PortState);
  }
  return out.status();
}

}  // namespace hbarm

/*
 * Builds the list that discovery uses: identity, port state, PCI location and port names. For a
 * board, the facts are read before the first record is written, so a failed read adds nothing. A
 * Fibre Channel port or FCoE function then goes through appendBoard, other functions are described
 * from recorded values, and shared records close the list. Overheating does not shorten it but
 * only changes the final status.
 */
#include "api/attributes/sources.h"
#include "base/text.h"
#include "runtime/registry/port_queries.h"

namespace hbarm {
namespace {

bool appendFcIdentity(AttributeWriter& out, const HBA_NAME& wwpn, const BoardFacts& facts) {
  const auto model = modelOf(wwpn, facts);
  if (!model) return false;
  const auto port = Recorded::ofPort(wwpn);
  out.u32(RM_ATTR_ADAPTER_PORT_KIND, port.number(RM_ATTR_ADAPTER_PORT_KIND).value_or(kPortKindFc));
  port.append(out, {text(RM_ATTR_SERIAL_NUMBER)});
  out.text(RM_ATTR_MODEL, model->model);
  out.text(RM_ATTR_MODEL_DESCRIPTION, model->description);
  // The facts hold a single state, so both tags get the same value here. For an FCoE function the
  // two are recorded separately.
  out.u32(RM_ATTR_PHYSICAL_PORT_STATE, facts.port.PortState);
  out.u32(RM_ATTR_PORT_STATE, facts.port.PortState);
  port.append(out, {text(RM_ATTR_PORT_NAME_LIST)});
  return true;
}

void appendFcoeIdentity(AttributeWriter& out, const HBA_NAME& wwpn) {
  // The kind is fixed instead of being taken from the record, so an FCoE function shows it even
  // when none was recorded.
  out.u32(RM_ATTR_ADAPTER_PORT_KIND, kPortKindFcoe);
  Recorded::ofFunction(wwpn).append(
      out, {text(RM_ATTR_SERIAL_NUMBER), text(RM_ATTR_MODEL), number(RM_ATTR_DISPLAYED_PORT_NUMBER),
            number(RM_ATTR_PORT_STATE), number(RM_ATTR_PHYSICAL_PORT_STATE)});
}

/// False when the adapter's model is not known.
bool appendBoard(AttributeWriter& out, const HBA_NAME& wwpn, bool isFcoe, const BoardFacts& facts) {
  // IDs that could not be read are replaced by a default PciIds, so the subsystem records are
  // present in either case, unlike in the list of buildHbaAttributes.
  const PciIds ids = facts.ids.value_or(PciIds());
  out.bytes(RM_ATTR_ADAPTER_NODE_WWN, facts.adapter.NodeWWN.wwn);
  out.text(RM_ATTR_MANUFACTURER, textOf(facts.adapter.Manufacturer));
  out.bytes(RM_ATTR_ADAPTER_FABRIC_NAME, facts.port.FabricName.wwn);
  out.u32(RM_ATTR_DISCOVERED_PORTS, facts.port.NumberofDiscoveredPorts);
  out.u32(RM_ATTR_SUBSYSTEM_VENDOR_ID, ids.subsystemVendor);
  out.u32(RM_ATTR_SUBSYSTEM_ID, ids.subsystem);
  if (isFcoe) {
    appendFcoeIdentity(out, wwpn);
  } else if (!appendFcIdentity(out, wwpn, facts)) {
    return false;
  }
  const auto port = Recorded::ofPort(wwpn);
  out.u32(RM_ATTR_ADAPTER_FAMILY, isFcoe ? ids.device : facts.family);
  port.append(out, {number(RM_ATTR_PCI_FUNCTION), number(RM_ATTR_PCI_BUS)});
  out.u32(RM_ATTR_TARGET_MODE, facts.targetMode);
  port.append(out, {text(RM_ATTR_VPD_MODEL), text(RM_ATTR_VPD_V3), text(RM_ATTR_VPD_PORT_NUMBER)});
  return true;
}

void appendFunction(AttributeWriter& out, const Recorded& function, bool isNic) {
  function.append(out, {text(RM_ATTR_MANUFACTURER), text(RM_ATTR_SERIAL_NUMBER), text(RM_ATTR_MODEL)});
  appendMacAddress(out, function);
  function.append(
      out, {number(RM_ATTR_ADAPTER_FAMILY), number(RM_ATTR_SUBSYSTEM_VENDOR_ID), number(RM_ATTR_SUBSYSTEM_ID),
            number(RM_ATTR_ADAPTER_PORT_KIND), number(RM_ATTR_PCI_BUS), number(RM_ATTR_PCI_FUNCTION),
            number(RM_ATTR_DISPLAYED_PORT_NUMBER), number(RM_ATTR_PORT_STATE), number(RM_ATTR_PHYSICAL_PORT_STATE)});
  if (isNic) function.append(out, {number(RM_ATTR_SRIOV_STATE)});
}

}  // namespace

RM_STATUS buildDiscoveryAttributes(const HBA_NAME& wwpn, AttributeWriter& out) {
  const PortClass port(wwpn, RM_CNA_REFRESH_ALL);
  const auto function = Recorded::ofFunction(wwpn);
  BoardFacts facts;
  if (port.isBoard()) {
    // Only the Fibre Channel path lists the state held in the facts, so only it asks for the
    // adjusted one. An FCoE function lists its recorded state.
    const auto state = port.isFcoe() ? BoardFacts::PortState::AsRead : BoardFacts::PortState::Adjusted;
    if (const RM_STATUS status = facts.read(wwpn, nullptr, state)) return status;
  }

  appendHostName(out, RM_ATTR_HOST_NAME);
  if (!port.isBoard()) {
    appendFunction(out, function, port.isNic());
  } else if (!appendBoard(out, wwpn, port.isFcoe(), facts)) {
    // With an unknown model the records written so far stay, but the physical kind and the rest
    // are skipped and the status is an error.
    return finish(out, RM_STATUS_ERROR);
  }
  appendPhyKind(out, wwpn);
  // A Fibre Channel port already got its name list in appendFcIdentity; converged functions get
  // theirs here.
  if (port.isConverged()) function.append(out, {text(RM_ATTR_PORT_NAME_LIST)});
  if (CvnIsRunningInVM()) out.u32(RM_ATTR_RUNNING_IN_VM, 1);
  return finish(out, facts.overheated ? RM_STATUS_ERROR_OVERHEATED : RM_STATUS_OK);
}

}  // namespace hbarm

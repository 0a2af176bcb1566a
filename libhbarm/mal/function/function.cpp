#include <hbarm/mal/function.h>

#include "mal/client/action.h"

using namespace hbarm;
using namespace hbarm::mal;

RM_STATUS MAL_GetGroup_PCI(MAL_TAG function, MAL_PCI_IDENTITY* identity) {
  return Node(function)
      .object("PCI")
      .hexes({MAL_FIELD(identity, VendorID), MAL_FIELD(identity, DeviceID), MAL_FIELD(identity, SubsysDeviceID),
              MAL_FIELD(identity, SubsysVendorID), MAL_FIELD(identity, DomainNumber), MAL_FIELD(identity, BusNumber),
              MAL_FIELD(identity, DeviceNumber), MAL_FIELD(identity, FunctionNumber)})
      .status();
}

RM_STATUS MAL_GetGroup_Driver(MAL_TAG function, MAL_DRIVER_INFO* driver) {
  return Node(function)
      .object("Driver")
      .texts({MAL_FIELD(driver, DriverName), MAL_FIELD(driver, DriverVersion)})
      .status();
}

RM_STATUS MAL_GetGroup_vNIC(MAL_TAG node, MAL_VNIC_INFO* vnic) {
  *vnic = {};
  const Node group = Node(node).object("vNIC").flags({MAL_FIELD(vnic, vNICEnabled)});
  if (vnic->vNICEnabled == MAL_OFF) return group.status();
  return group.texts({MAL_FIELD(vnic, vNICName)})
      .ints({MAL_FIELD(vnic, OuterVLANID), MAL_FIELD(vnic, MinBandwidth), MAL_FIELD(vnic, MaxBandwidth)})
      .status();
}

RM_STATUS MAL_GetLogicalLinkStatus(MAL_TAG node, char* status) {
  const std::span text(status, MAL_VALUE_SIZE);
  const Node property = Node(node).property("LogicalLinkStatus");
  const Node read = Node(node).read(property, text);
  if (property && !read) copyText(text, kNoLinkStatus);
  return read.status();
}

RM_STATUS MAL_Dump_PciConfigRegion(MAL_TAG function, const char* action, uint8_t buffer[MAL_PCI_CONFIG_SIZE]) {
  // All of the space would not fit into one last-status text.
  constexpr uint32_t kPieceSize = 64;
  const Action dump(Node(function).object("PCI"), action);
  for (uint32_t offset = 0; offset < MAL_PCI_CONFIG_SIZE; offset += kPieceSize) {
    LastStatus answer;
    if (const RM_STATUS status = dump.ask({decimal(offset), decimal(kPieceSize)}, answer)) return status;
    parseHexTokens(textOf(answer.text), std::span(buffer + offset, kPieceSize));
  }
  return RM_STATUS_OK;
}

// The NIC functions of controllers that no longer answer. The converged model does not know them, so the tree is asked.
#include <hbarm/mal/controller.h>
#include <hbarm/mal/enumerations.h>
#include <hbarm/mal/nic.h>
#include <hbarm/nic.h>

#include "base/bytes.h"
#include "mal/client/node.h"
#include "runtime/entry_trace.h"

using namespace hbarm;

namespace {

RM_STATUS describeController(MAL_TAG controller, RM_DEAD_NIC_PORT& entry, mal::TagList& nics) {
  MAL_ADAPTER_PROPERTIES properties{};
  if (const RM_STATUS status = MAL_GetQZProperties(controller, &properties)) {
    traceLine(LogBit::Errors, "CRM_ListDeadNicPorts: MAL_GetQZProperties failed: error=%d, Melvant Tag=%d", status,
              controller);
    return status;
  }
  fillText(entry.SerialNumber, textOf(properties.SerialNumber));
  fillText(entry.ModelNumber, textOf(properties.ModelNumber));

  if (const RM_STATUS status = MAL_EnumerateHbas(controller, MAL_GID_NicPhysicalHBA, &nics.count, nics.list)) {
    traceLine(LogBit::Errors, "CRM_ListDeadNicPorts: MAL_EnumerateHbas(MAL_GID_NicPhysicalHBA) failed: error=%d",
              status);
    return status;
  }
  traceLine(LogBit::Errors,
            "CRM_ListDeadNicPorts: MAL_EnumerateHbas(MAL_GID_NicPhysicalHBA) succeeded: "
            "Melvant Tag=%d, NIC Physical Count=%d",
            controller, nics.count);
  return RM_STATUS_OK;
}

/// RM_STATUS_ERROR_PARTIAL_DATA for a function without an address.
RM_STATUS readAddress(MAL_TAG controller, MAL_TAG nic, RM_DEAD_NIC_PORT& entry) {
  MAL_NIC_PHYS_PROPERTIES properties{};
  if (const RM_STATUS status = MAL_GetNicPhysicalPropertiesForDiscovery(nic, &properties)) {
    traceLine(LogBit::Errors,
              "CRM_ListDeadNicPorts: MAL_GetNicPhysicalProperties failed: error=%d, Melvant Tag=%d, NIC Phys Tag=%d",
              status, controller, nic);
    return status;
  }
  const bool hasPermanent = !allZero(properties.PermanentMACAddress);
  copyBytes(entry.MACAddress, hasPermanent ? properties.PermanentMACAddress : properties.MACAddress);
  if (!allZero(entry.MACAddress)) return RM_STATUS_OK;
  traceLine(LogBit::Errors,
            "CRM_ListDeadNicPorts: Failed to get a MAC Address for Melvant Tag=%d, NIC Phys Tag=%d.  Skipping.",
            controller, nic);
  return RM_STATUS_ERROR_PARTIAL_DATA;
}

bool isFatal(RM_STATUS status) { return status != RM_STATUS_OK && status != RM_STATUS_ERROR_PARTIAL_DATA; }

RM_STATUS appendPortsOf(MAL_TAG controller, std::span<RM_DEAD_NIC_PORT> ports, uint32_t& count) {
  RM_DEAD_NIC_PORT entry{};
  mal::TagList nics;
  RM_STATUS status = describeController(controller, entry, nics);
  if (status != RM_STATUS_OK) {
    count = 0;
    return status;
  }
  for (const MAL_TAG nic : nics.first()) {
    if (count == ports.size()) {
      traceLine(LogBit::Errors, "CRM_ListDeadNicPorts: ERROR: The number of dead NIC ports exceeds the buffer size.");
      return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
    }
    status = readAddress(controller, nic, entry);
    if (isFatal(status)) break;
    if (status == RM_STATUS_OK) ports[count++] = entry;
  }
  return status;
}

}  // namespace

RM_STATUS CRM_ListDeadNicPorts(RM_DEAD_NIC_PORT* ports, uint32_t* count) {
  traceEntry();
  if (ports == nullptr || count == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  const std::span room(ports, *count);
  *count = 0;

  mal::TagList controllers;
  RM_STATUS status = MAL_EnumerateMelvants(&controllers.count, controllers.list);
  if (status != RM_STATUS_OK) {
    traceLine(LogBit::Errors, "CRM_ListDeadNicPorts: MAL_EnumerateMelvants failed: error=%d", status);
    return status;
  }
  traceLine(LogBit::Errors, "CRM_ListDeadNicPorts: MAL_EnumerateMelvants succeeded: QzCount=%d", controllers.count);

  for (const MAL_TAG controller : controllers.first()) {
    const bool alive = MAL_isControllerAlive(controller) != 0;
    traceLine(LogBit::Errors, "CRM_ListDeadNicPorts: Melvant Tag=%d, ControllerStatus=%s", controller,
              alive ? "Alive" : "Dead");
    if (alive) continue;
    status = appendPortsOf(controller, room, *count);
    if (isFatal(status)) break;
  }
  return status;
}

#include <hbarm/converged_host.h>
#include <hbarm/mal/controller.h>
#include <hbarm/mal/enumerations.h>
#include <hbarm/mal/nic.h>
#include <hbarm/mal/paths.h>

#include "base/bytes.h"
#include "base/text.h"
#include "mal/client/node.h"
#include "runtime/registry/port_queries.h"
#include "runtime/tracing/entry_trace.h"

namespace hbarm {
namespace {

using mal::TagList;

/// Collects into the caller's array. A controller that cannot be read discards what was found before it.
class DeadPorts {
 public:
  explicit DeadPorts(std::span<RM_DEAD_NIC_PORT> room) : room_(room) {}

  uint32_t count() const { return count_; }

  RM_STATUS collect() {
    TagList controllers;
    if (const RM_STATUS status = MAL_EnumerateMelvants(&controllers.count, controllers.list)) {
      traceLine(LogBit::Errors, "CRM_ListDeadNicPorts: MAL_EnumerateMelvants failed: error=%d", status);
      return status;
    }
    traceLine(LogBit::Errors, "CRM_ListDeadNicPorts: MAL_EnumerateMelvants succeeded: QzCount=%d", controllers.count);

    RM_STATUS status = RM_STATUS_OK;
    for (const MAL_TAG controller : controllers.first()) {
      const bool alive = MAL_isControllerAlive(controller) != 0;
      traceLine(LogBit::Errors, "CRM_ListDeadNicPorts: Melvant Tag=%d, ControllerStatus=%s", controller,
                alive ? "Alive" : "Dead");
      if (!alive) status = addController(controller);
      if (endsTheWalk(status)) break;
    }
    return status;
  }

 private:
  static bool endsTheWalk(RM_STATUS status) { return status != RM_STATUS_OK && status != RM_STATUS_ERROR_PARTIAL_DATA; }

  RM_STATUS addController(MAL_TAG controller) {
    MAL_ADAPTER_PROPERTIES adapter{};
    RM_STATUS status = MAL_GetQZProperties(controller, &adapter);
    if (status != RM_STATUS_OK) {
      traceLine(LogBit::Errors, "CRM_ListDeadNicPorts: MAL_GetQZProperties failed: error=%d, Melvant Tag=%d", status,
                controller);
      count_ = 0;
      return status;
    }
    TagList functions;
    status = MAL_EnumerateHbas(controller, MAL_GID_NicPhysicalHBA, &functions.count, functions.list);
    if (status != RM_STATUS_OK) {
      traceLine(LogBit::Errors, "CRM_ListDeadNicPorts: MAL_EnumerateHbas(MAL_GID_NicPhysicalHBA) failed: error=%d",
                status);
      count_ = 0;
      return status;
    }
    traceLine(LogBit::Errors,
              "CRM_ListDeadNicPorts: MAL_EnumerateHbas(MAL_GID_NicPhysicalHBA) succeeded: "
              "Melvant Tag=%d, NIC Physical Count=%d",
              controller, functions.count);
    for (const MAL_TAG function : functions.first()) {
      status = addFunction(controller, adapter, function);
      if (endsTheWalk(status)) break;
    }
    return status;
  }

  RM_STATUS addFunction(MAL_TAG controller, const MAL_ADAPTER_PROPERTIES& adapter, MAL_TAG function) {
    if (count_ == room_.size()) {
      traceLine(LogBit::Errors, "CRM_ListDeadNicPorts: ERROR: The number of dead NIC ports exceeds the buffer size.");
      return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
    }
    MAL_NIC_PHYS_PROPERTIES nic{};
    if (const RM_STATUS status = MAL_GetNicPhysicalPropertiesForDiscovery(function, &nic)) {
      traceLine(LogBit::Errors,
                "CRM_ListDeadNicPorts: MAL_GetNicPhysicalProperties failed: error=%d, Melvant Tag=%d, NIC Phys Tag=%d",
                status, controller, function);
      return status;
    }
    const Bytes address = allZero(nic.PermanentMACAddress) ? nic.MACAddress : nic.PermanentMACAddress;
    if (allZero(address)) {
      traceLine(LogBit::Errors,
                "CRM_ListDeadNicPorts: Failed to get a MAC Address for Melvant Tag=%d, NIC Phys Tag=%d.  Skipping.",
                controller, function);
      return RM_STATUS_ERROR_PARTIAL_DATA;
    }
    RM_DEAD_NIC_PORT& port = room_[count_++];
    copyBytes(port.MACAddress, address);
    fillText(port.SerialNumber, textOf(adapter.SerialNumber));
    fillText(port.ModelNumber, textOf(adapter.ModelNumber));
    return RM_STATUS_OK;
  }

  std::span<RM_DEAD_NIC_PORT> room_;
  uint32_t count_ = 0;
};

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_ListDeadNicPorts(RM_DEAD_NIC_PORT* ports, uint32_t* count) {
  traceEntry();
  if (ports == nullptr || count == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  DeadPorts dead({ports, *count});
  const RM_STATUS status = dead.collect();
  *count = dead.count();
  return status;
}

RM_STATUS RM_ListDeadNicPorts(RM_DEAD_NIC_PORT* ports, uint32_t* count) { return CRM_ListDeadNicPorts(ports, count); }

uint32_t CRM_GetNicRunninInVM() { return CvnIsRunningInVM(); }

uint32_t CRM_RunningInVM() {
  traceEntry();
  return CRM_GetNicRunninInVM();
}

uint32_t RM_RunningInVM() { return CRM_RunningInVM(); }

RM_STATUS CRM_GetZariPropValFromPath(char* path, char* value, uint32_t* length, uint32_t* lastCode) {
  traceEntry();
  return MAL_GetPropValFromPath(path, value, length, lastCode);
}

RM_STATUS RM_GetZariPropValFromPath(char* path, char* value, uint32_t* length, uint32_t* lastCode) {
  return CRM_GetZariPropValFromPath(path, value, length, lastCode);
}

RM_STATUS CRM_SetZariPropValFromPath(char* path, const char* value, uint32_t length, uint32_t* lastCode) {
  traceEntry();
  return MAL_SetPropValFromPath(path, value, length, lastCode);
}

RM_STATUS RM_SetZariPropValFromPath(char* path, const char* value, uint32_t length, uint32_t* lastCode) {
  return CRM_SetZariPropValFromPath(path, value, length, lastCode);
}

RM_STATUS CRM_DoZariActionFromPath(char* path, uint32_t count, char** arguments, uint32_t* actionStatus) {
  traceEntry();
  return MAL_DoActionFromPath(path, count, arguments, actionStatus);
}

RM_STATUS RM_DoZariActionFromPath(char* path, uint32_t count, char** arguments, uint32_t* actionStatus) {
  return CRM_DoZariActionFromPath(path, count, arguments, actionStatus);
}

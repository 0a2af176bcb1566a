// The way through an adapter's active and configured profile, for reading its port configuration and for writing it.
#pragma once

#include <hbarm/mal/enumerations.h>
#include <hbarm/port_profiles.h>

#include "api/converged/multichannel.h"
#include "mal/client/node.h"
#include "runtime/tracing/entry_trace.h"

namespace hbarm {

/// By protocol code. They are written like this, and read in any case.
inline constexpr const char* kProtocolNames[] = {"NONE", "NIC", "ISCSI", "FCOE", "ROCE"};

inline mal::Node profileOf(MAL_TAG controller, const char* profile) {
  return mal::Node(controller).object("ProfileManagement").object(profile);
}

inline RM_STATUS listPhysicalPorts(MAL_TAG controller, mal::TagList& ports) {
  traceLine(LogBit::Zari, "Calling MAL_EnumerateHBas(PortDiscoveryAndConfiguration)");
  return MAL_EnumerateHbas(controller, MAL_GID_PortDiscoveryAndConfiguration, &ports.count, ports.list);
}

inline RM_STATUS listProfilePorts(MAL_TAG controller, const char* profile, mal::TagList& ports) {
  traceLine(LogBit::Zari, "Calling MAL_EnumeratePMPorts");
  return MAL_EnumeratePMPorts(controller, profile, &ports.count, ports.list);
}

inline RM_STATUS listProfileFunctions(MAL_TAG port, mal::TagList& functions) {
  traceLine(LogBit::Zari, "Calling MAL_EnumeratePMPortFunctions");
  return MAL_EnumeratePMPortFunctions(port, &functions.count, functions.list);
}

/// A step of a Node chain that reads one decimal property.
inline RM_STATUS readDecimal(MAL_TAG node, const char* property, uint32_t* number) {
  mal::Value text;
  const RM_STATUS status = mal::Node(node).read(property, text.buffer()).status();
  if (status == RM_STATUS_OK) *number = static_cast<uint32_t>(mal::parseDecimal(text));
  return status;
}

/// Whether the adapter lets its number of PCI functions be changed.
struct AriSupport {
  explicit AriSupport(MAL_TAG controller)
      : profile(profileOf(controller, kConfiguredProfile).read("SettableMaxFunctionNumber", answer.buffer())) {}
  bool settable() const { return answer.view() == "Yes"; }

  mal::Value answer;
  mal::Node profile;  ///< The configured one, or the failure.
};

template <class Flags>
void setFlag(Flags& flags, uint32_t flag, bool on) {
  flags = static_cast<Flags>(on ? flags | flag : flags & ~flag);
}

}  // namespace hbarm

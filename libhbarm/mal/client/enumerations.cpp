#include <hbarm/mal/enumerations.h>

#include <algorithm>
#include <array>

#include "mal/client/node.h"

using namespace hbarm::mal;

namespace {

// In the order of their selectors.
constexpr std::array kHbaClasses{"PortDiscoveryAndConfiguration", "NICPhysicalHBA", "iSCSIPhysicalHBA", "LogicalHBA"};
constexpr std::array kTargetClasses{"TargetPortal", "Session", "LUN"};

/// Where every enumeration starts: a list that is too short fails it before the provider is asked anything.
Node from(MAL_TAG tag, const uint32_t* count) {
  return Node(tag).require(*count >= MAL_MAX_INSTANCES, RM_STATUS_ERROR_INSUFFICIENT_BUFF);
}

RM_STATUS enumerate(const Node& container, const char* className, uint32_t* count, MAL_TAG* list) {
  const uint32_t capacity = *count;
  if (const RM_STATUS status = container.then(MAL_get_valid_instances, className, list, count).status()) return status;
  *count = std::min(*count, capacity);
  return resolveInstances(container, className, {list, *count});
}

RM_STATUS enumerateSelected(MAL_TAG tag, std::span<const char* const> classes, uint32_t selector, uint32_t* count,
                            MAL_TAG* list) {
  const Node container = from(tag, count).require(selector < classes.size(), RM_STATUS_ERROR_INVALID_VALUE);
  return container ? enumerate(container, classes[selector], count, list) : container.status();
}

}  // namespace

RM_STATUS MAL_EnumerateMelvants(uint32_t* count, MAL_TAG* list) {
  return enumerate(from(MAL_ROOT_TAG, count), "Melvant", count, list);
}

RM_STATUS MAL_EnumerateHbas(MAL_TAG controller, uint32_t selector, uint32_t* count, MAL_TAG* list) {
  return enumerateSelected(controller, kHbaClasses, selector, count, list);
}

RM_STATUS MAL_EnumerateTargets(MAL_TAG node, uint32_t* count, MAL_TAG* list) {
  return enumerate(from(node, count), "Target", count, list);
}

RM_STATUS MAL_EnumerateTargetSubGroup(MAL_TAG target, uint32_t selector, uint32_t* count, MAL_TAG* list) {
  return enumerateSelected(target, kTargetClasses, selector, count, list);
}

RM_STATUS MAL_EnumerateSendTargetPortals(MAL_TAG function, uint32_t* count, MAL_TAG* list) {
  return enumerate(from(function, count).object("Discovery"), "SendTargetPortal", count, list);
}

RM_STATUS MAL_EnumerateExtFatModules(MAL_TAG controller, uint32_t* count, MAL_TAG* list) {
  return enumerate(from(controller, count).object("ExtFATData"), "ExtFATModule", count, list);
}

RM_STATUS MAL_EnumerateChannels(MAL_TAG port, uint32_t* count, MAL_TAG* list) {
  return enumerate(from(port, count).object("ChannelManagement").then(MAL_refresh_group), "Channel", count, list);
}

RM_STATUS MAL_EnumerateProfiles(MAL_TAG controller, uint32_t* count, MAL_TAG* list) {
  return enumerate(from(controller, count).object("ProfileManagement"), "Profile", count, list);
}

RM_STATUS MAL_EnumerateProtocols(MAL_TAG profile, uint32_t* count, MAL_TAG* list) {
  return enumerate(from(profile, count), "Protocol", count, list);
}

RM_STATUS MAL_EnumeratePMPorts(MAL_TAG controller, const char* profile, uint32_t* count, MAL_TAG* list) {
  return enumerate(from(controller, count).object("ProfileManagement").object(profile), "Port", count, list);
}

RM_STATUS MAL_EnumeratePMPortFunctions(MAL_TAG profilePort, uint32_t* count, MAL_TAG* list) {
  return enumerate(from(profilePort, count), "Function", count, list);
}

#include <hbarm/mal/enumerations.h>
#include <hbarm/mal/iscsi_targets.h>

#include "mal/client/action.h"
#include "mal/client/addresses.h"
#include "mal/iscsi/either_address.h"
#include "mal/iscsi/login.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

// Last-status codes.
constexpr uint32_t kTargetExists = 21;
constexpr uint32_t kTargetPortalExists = 214;

RM_STATUS readPortals(MAL_TAG target, MAL_TARGET_PORTAL* portals) {
  TagList tags;
  if (const RM_STATUS status = MAL_EnumerateTargetSubGroup(target, MAL_TARGET_PORTALS, &tags.count, tags.list)) {
    return status;
  }
  return readEach(tags.first(MAL_MAX_TARGET_PORTALS), portals, MAL_GetGroup_TargetPortal);
}

}  // namespace

RM_STATUS MAL_GetGroup_Target(MAL_TAG target, MAL_TARGET_PROPERTIES* properties) {
  if (!Node(target).texts({MAL_FIELD(properties, TargetAlias)})) properties->TargetAlias[0] = '\0';
  return Node(target).texts({MAL_FIELD(properties, TargetISCSIName)}).ints({MAL_FIELD(properties, ETO)}).status();
}

RM_STATUS MAL_GetGroup_TargetPortal(MAL_TAG portal, MAL_TARGET_PORTAL* record) {
  return Node(portal)
      .ints({MAL_FIELD(record, TargetPortNumber), MAL_FIELD(record, PortalGroupTag)})
      .then(readAddress, AddressOf::Portal, "TargetIPAddress", &record->Address, &record->Flags)
      .status();
}

RM_STATUS MAL_GetTargetProperties(MAL_TAG target, MAL_TARGET_PROPERTIES* properties) {
  return Node(target)
      .then(MAL_GetGroup_Target, properties)
      .then(MAL_GetGroup_LoginOptions, kTarget, &properties->LoginOptions)
      .then(readAuthentication, kTarget, &properties->Authentication)
      .then(readPortals, properties->Portals)
      .status();
}

RM_STATUS MAL_SetTargetProperties(MAL_TAG target, const uint32_t* eto) {
  return Node(target).write("ETO", decimal(*eto)).status();
}

RM_STATUS MAL_AddTargetPortalToTarget(MAL_TAG target, const MAL_TARGET_PORTAL* portal) {
  return Action(Node(target), "AddTargetPortal")
      .require(portal->TargetPortNumber != 0, RM_STATUS_ERROR_INVALID_VALUE)
      .run({addressText(portal->Address, portal->Flags), decimal(portal->TargetPortNumber)}, [](RM_STATUS failure) {
        return explain({{kTargetPortalExists, RM_STATUS_ERROR_DUPLICATE}}, failure);
      });
}

RM_STATUS MAL_AddTarget(MAL_TAG function, MAL_NEW_TARGET* target) {
  target->TargetTag = MAL_ROOT_TAG;
  const std::string_view name = textOf(target->TargetISCSIName);
  const bool complete = !name.empty() && isGiven(target->Address, target->Flags) && target->PortNumber != 0;
  const Action add = Action(Node(function), "AddTarget").require(complete, RM_STATUS_ERROR_INVALID_VALUE);
  if (!add) return add.status();

  const RM_STATUS status = add.runRaw({name, addressText(target->Address, target->Flags), decimal(target->PortNumber),
                                       target->Boot != 0 ? "True" : "False"},
                                      &target->TargetTag);
  // A duplicate need not fail the action; it may only come back without a tag.
  return target->TargetTag != MAL_ROOT_TAG ? status : explain({{kTargetExists, RM_STATUS_ERROR_DUPLICATE}}, status);
}

RM_STATUS MAL_DelTarget(MAL_TAG function, MAL_TAG target) {
  uint32_t number = 0;
  const Node node = Node(function).then(MAL_TagToInstance, "Target", target, &number);
  const auto [status, code] = Action(node, "DeleteTarget").runWithStatus({decimal(number)});
  return status != RM_STATUS_OK ? status : static_cast<RM_STATUS>(code);
}

RM_STATUS MAL_GetGroup_LUN(MAL_TAG lun, MAL_LUN_PROPERTIES* properties) {
  return Node(lun)
      .texts({MAL_FIELD(properties, LUNNumber), MAL_FIELD(properties, LUNSize), MAL_FIELD(properties, BlockSize),
              MAL_FIELD(properties, DeviceVendorName), MAL_FIELD(properties, DeviceModelNumber),
              MAL_FIELD(properties, LUNSerialNumber)})
      .hexes({MAL_FIELD(properties, LUNType)})
      .status();
}

RM_STATUS MAL_GetLunProperties(MAL_TAG lun, MAL_LUN_PROPERTIES* properties) {
  return MAL_GetGroup_LUN(lun, properties);
}

RM_STATUS MAL_RescanLuns(MAL_TAG node) { return Action(Node(node), "RescanLUNs").run(); }

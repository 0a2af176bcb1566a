#include <hbarm/mal/profiles.h>

#include <algorithm>
#include <array>

#include "mal/client/action.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

/// In the order of their MAL_PROTOCOL_ kinds.
constexpr std::array<std::string_view, 5> kProtocolNames{"", "NIC", "iSCSI", "FCoE", "NIC+RoCE"};

Node managementOf(MAL_TAG controller) { return Node(controller).object("ProfileManagement"); }

RM_STATUS readProtocolKind(MAL_TAG node, const char* property, uint32_t* kind) {
  char name[10]{};
  if (const RM_STATUS status = Node(node).read(property, name).status()) return status;
  const auto known = std::find(kProtocolNames.begin(), kProtocolNames.end(), textOf(name));
  *kind = static_cast<uint32_t>(known != kProtocolNames.end() ? known - kProtocolNames.begin() : 0);
  return RM_STATUS_OK;
}

/// Counts the instances that fit into `records`, and reads them.
template <class Record, size_t kCapacity, class Reader>
RM_STATUS readList(const Node& parent, const char* className, uint32_t& count, Record (&records)[kCapacity],
                   Reader read) {
  Instances instances(parent, className, kCapacity);
  if (instances) count = instances.size();
  return instances.resolve().readInto(records, read);
}

RM_STATUS readProtocol(MAL_TAG tag, MAL_PROFILE_PROTOCOL* protocol) {
  return Node(tag)
      .then(readProtocolKind, "ProtocolName", &protocol->Protocol)
      .ints({MAL_FIELD(protocol, FunctionCount)})
      .status();
}

RM_STATUS readProfile(MAL_TAG tag, MAL_PROFILE_ENTRY* profile) {
  const Node node =
      Node(tag).read("ProfileDescription", profile->ProfileDescription).ints({MAL_FIELD(profile, ProfileId)});
  return readList(node, "Protocol", profile->NumProtocols, profile->Protocols, readProtocol);
}

RM_STATUS readProfiles(MAL_TAG management, MAL_PROFILE_INFO* info) {
  Instances profiles(Node(management), "Profile");
  if (!profiles) return profiles.status();
  if (profiles.size() > MAL_MAX_PROFILES) return RM_STATUS_ERROR_BUFFER_SIZE;
  info->NumProfiles = profiles.size();
  return profiles.resolve().readInto(info->Profiles, readProfile);
}

RM_STATUS readPort(MAL_TAG tag, MAL_PROFILE_PORT* port) {
  return readList(Node(tag), "Function", port->NumFunctions, port->Functions,
                  [](MAL_TAG function, MAL_PROFILE_FUNCTION* record) {
                    return readProtocolKind(function, "Protocol", &record->Protocol);
                  });
}

RM_STATUS readActivePort(MAL_TAG tag, MAL_PROFILE_PORT* port) {
  return Node(tag).ints({MAL_FIELD(port, MaxRoCEPFCount)}).then(readPort, port).status();
}

RM_STATUS readSection(MAL_TAG management, const char* name, MAL_PROFILE_SECTION* section,
                      RM_STATUS (*portReader)(MAL_TAG, MAL_PROFILE_PORT*)) {
  const Node profile = Node(management).object(name).ints({MAL_FIELD(section, ProfileId)});
  return readList(profile, "Port", section->NumPorts, section->Ports, portReader);
}

Value protocolList(const MAL_PROFILE_PORT& port) {
  Value list;
  for (uint32_t i = 0; i < port.NumFunctions; ++i) {
    const uint32_t kind = port.Functions[i].Protocol;
    list.append(i != 0 ? "," : "").append(kind < kProtocolNames.size() ? kProtocolNames[kind] : "");
  }
  return list;
}

}  // namespace

RM_STATUS MAL_GetProfileInfo(MAL_TAG controller, MAL_PROFILE_INFO* info) {
  char rebootRequired[5]{};
  const Node management = managementOf(controller)
                              .then(readProfiles, info)
                              .then(readSection, "ActiveProfile", &info->Active, readActivePort)
                              .then(readSection, "ConfiguredProfile", &info->Configured, readPort)
                              .read("RebootRequired", rebootRequired);
  if (!management) return management.status();
  info->RebootRequired = textOf(rebootRequired) == "Yes";
  info->Complete = 1;
  return RM_STATUS_OK;
}

RM_STATUS MAL_GetPMFunctionProfileSetting(MAL_TAG profileFunction, MAL_PROFILE_FUNCTION* function) {
  return Node(profileFunction)
      .then(readProtocolKind, "Protocol", &function->Protocol)
      .macs({MAL_FIELD(function, MACAddress)})
      .hexes({MAL_FIELD(function, FunctionNumber)})
      .status();
}

RM_STATUS MAL_SetProfileID(MAL_TAG controller, uint32_t id) {
  return Action(managementOf(controller), "SetProfileId").run({decimal(id)});
}

RM_STATUS MAL_SetPortProtocols(MAL_TAG controller, const MAL_PROFILE_SECTION* section) {
  // Each port takes one parameter.
  if (section->NumPorts > MAL_MAX_ACTION_PARAMS) return RM_STATUS_ERROR_ARG;
  Parameters lists;
  for (uint32_t i = 0; i < section->NumPorts; ++i) {
    if (section->Ports[i].NumFunctions > MAL_MAX_PROFILE_FUNCTIONS) return RM_STATUS_ERROR_ARG;
    lists.set(i, protocolList(section->Ports[i]));
  }
  if (const RM_STATUS status = MAL_SetProfileID(controller, section->ProfileId)) return status;
  return Action(managementOf(controller), "SetPortProtocols").run(lists);
}

RM_STATUS MAL_SetMaxFunctionNumber(MAL_TAG controller, uint32_t number) {
  return Action(managementOf(controller).object("ConfiguredProfile"), "SetMaxFunctionNumber").run({givenIfSet(number)});
}

RM_STATUS MAL_PM_SaveProfile(MAL_TAG controller) { return Action(managementOf(controller), "SaveProfile").run(); }

RM_STATUS MAL_PM_SetFactoryDefaults(MAL_TAG controller) {
  return Action(managementOf(controller), "SetFactoryDefaults").run();
}

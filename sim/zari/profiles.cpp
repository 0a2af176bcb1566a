#include <sstream>

#include "sim/zari/hardware.h"

namespace sim::zari {
namespace {

constexpr uint32_t kPorts = 2;
constexpr uint32_t kFunctionsPerPort = 2;

void addProfile(Node& management, uint32_t id, const std::string& description, Node::Properties protocols) {
  Node& profile =
      management.addInstance("Profile", {{"ProfileId", std::to_string(id)}, {"ProfileDescription", description}});
  for (const auto& [name, count] : protocols)
    profile.addInstance("Protocol", {{"ProtocolName", name}, {"FunctionCount", count}});
}

/// As the controller leaves the factory: a NIC on each port, and iSCSI beside the first.
void setFactoryLayout(Node& profile) {
  profile.set({{"ProfileId", "17"}});
  for (Node* const port : profile.instancesOf("Port")) {
    port->set({{"MCType", "None"}});
    (*port)["Function0"].set({{"Protocol", "NIC"}, {"SRIOVState", "Disabled"}});
    (*port)["Function1"].set({{"Protocol", port->name == "Port0" ? "iSCSI" : "None"}, {"SRIOVState", "Disabled"}});
  }
}

Node& addLayout(Node& management, const std::string& name, uint32_t controller) {
  Node& profile = management.addObject(name);
  for (uint32_t number = 0; number < kPorts; ++number) {
    Node& port = profile.addInstance("Port", {{"MaxStoragePFCount", "2"},
                                              {"MaxFCoEPFCount", "1"},
                                              {"MaxiSCSIPFCount", "1"},
                                              {"MaxNICPFCount", "4"},
                                              {"MaxRoCEPFCount", "1"}});
    for (uint32_t slot = 0; slot < kFunctionsPerPort; ++slot) {
      const Place place{controller, number, slot * kPorts + number};
      port.addInstance("Function", {{"FunctionNumber", hex(place.pciFunction)},
                                    {"MACAddress", macOf(place)},
                                    {"State", "Enabled"},
                                    {"AvailableProtocols", slot == 0 ? "NIC" : "NIC,iSCSI,FCoE,None"}});
    }
  }
  setFactoryLayout(profile);
  return profile;
}

Answer selectProfile(Node& management, const Arguments& arguments) {
  for (Node* const profile : management.instancesOf("Profile")) {
    if ((*profile)["ProfileId"].value != arguments[0]) continue;
    management["ConfiguredProfile/ProfileId"].value = arguments[0];
    management["RebootRequired"].value = "Yes";
    return {};
  }
  return invalidParameter();
}

Answer setPortProtocols(Node& management, const Arguments& arguments) {
  for (size_t port = 0; port < arguments.size(); ++port) {
    std::istringstream list(arguments[port]);
    size_t function = 0;
    for (std::string protocol; std::getline(list, protocol, ',');) {
      management["ConfiguredProfile"]["Port" + std::to_string(port)]["Function" + std::to_string(function++)].set(
          {{"Protocol", protocol}});
    }
  }
  return {};
}

}  // namespace

void addProfileManagement(Node& controller, uint32_t number) {
  Node& management = controller.addObject("ProfileManagement", {{"RebootRequired", "No"}});
  addProfile(management, 16, "NIC only", {{"NIC", "4"}});
  addProfile(management, 17, "NIC and iSCSI", {{"NIC", "2"}, {"iSCSI", "2"}});
  addProfile(management, 18, "NIC and FCoE", {{"NIC", "2"}, {"FCoE", "2"}});
  addProfile(management, 19, "NIC with RoCE", {{"NIC+RoCE", "2"}});
  addLayout(management, "ActiveProfile", number);
  addLayout(management, "ConfiguredProfile", number)
      .set({{"SettableMaxFunctionNumber", "Yes"}, {"MaxFunctionNumber", "7"}, {"IPLMaxFunctionNumber", "15"}})
      .addAction("SetMaxFunctionNumber", [](Node& owner, const Arguments& arguments) {
        owner["MaxFunctionNumber"].value = isGiven(arguments[0]) ? arguments[0] : "7";
        return Answer{};
      });
  management.addAction("SetProfileId", selectProfile)
      .addAction("SetPortProtocols", setPortProtocols)
      .addAction("SaveProfile", setting({{"RebootRequired", "Yes"}}))
      .addAction("SetFactoryDefaults", [](Node& owner, const Arguments&) {
        setFactoryLayout(owner["ConfiguredProfile"]);
        return Answer{};
      });
}

}  // namespace sim::zari

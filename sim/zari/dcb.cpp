// The switch agrees to everything: bit maps, groups and TLVs that the administrator sets become the operational ones.
#include "sim/zari/hardware.h"

namespace sim::zari {
namespace {

struct Settings {
  Node& admin;
  Node& oper;
};

Settings addSettings(Node& dcbx, const std::string& group, const std::string& kind) {
  Node& owner = dcbx.addObject(group);
  return {owner.addObject("Administrator" + kind + "Setting",
                          {{"Willing", "no"}, {"Advertise", "yes"}, {"Enabled", "yes"}}),
          owner.addObject("Operational" + kind + "Settings",
                          {{"Synced", "yes"}, {"Error", "no"}, {"OperationalMode", "yes"}})};
}

/// A bit map that is shown in hexadecimal however it was written.
void addBitMap(const Settings& settings, const std::string& name, const std::string& value) {
  settings.oper.set({{name, value}});
  settings.admin.set({{name, value}})[name].onWrite = [&oper = settings.oper, name](std::string& text) {
    text = hex(numberOf(text));
    oper.set({{name, text}});
    return Answer{};
  };
}

void addPriorityGroups(Node& dcbx) {
  const Settings settings = addSettings(dcbx, "PriorityGroups", "PG");
  addBitMap(settings, "PG15PriorityMembership", "0x0");
  const auto configure = [&oper = settings.oper](Node& group, const Arguments& arguments) {
    if (!arguments[0].starts_with("0x") || numberOf(arguments[1]) > 100) return invalidParameter();
    for (Node* const side : {&group, &oper[group.name]})
      side->set({{"PriorityMembership", arguments[0]}, {"Bandwidth", arguments[1]}});
    return Answer{};
  };
  for (Node* const side : {&settings.admin, &settings.oper}) {
    side->set({{"NumPGSupported", "8"}});
    for (const uint32_t membership : {0xEF, 0x10, 0, 0, 0, 0, 0, 0}) {
      Node& group = side->addInstance(
          "PG", {{"PriorityMembership", hex(membership)}, {"Bandwidth", membership != 0 ? "50" : "0"}});
      if (side == &settings.admin) group.addAction("ConfigurePGSettings", configure);
    }
  }
}

void addQcn(Node& dcbx) {
  const Settings settings = addSettings(dcbx, "QCN", "QCN");
  settings.admin.set({{"CNPVBitMap", "0x20"}});
  settings.oper.set({{"CNPVBitMap", "0x21"}, {"ReadyBitMap", "0x22"}});
  dcbx["QCN"].addObject("PeerQCNSetting", {{"Error", "no"},
                                           {"Advertise", "yes"},
                                           {"Enabled", "yes"},
                                           {"Willing", "yes"},
                                           {"CNPVBitMap", "0x23"},
                                           {"ReadyBitMap", "0x24"}});
}

void addApplicationTlvs(Node& dcbx) {
  const Settings settings = addSettings(dcbx, "ApplicationTLVGroups", "TLV");
  const auto add = [&oper = settings.oper](Node& admin, const Arguments& arguments) {
    if (admin.numbersOf("ApplicationTLV").size() == 15) return refusal(9, "The table is full");
    for (Node* const side : {&admin, &oper}) {
      side->addInstance("ApplicationTLV", {{"ProtocolSelector", hex(numberOf(arguments[0]))},
                                           {"ProtocolID", hex(numberOf(arguments[1]))},
                                           {"PriorityBitMap", hex(numberOf(arguments[2]))},
                                           {"OUI", "0x0"}});
    }
    return Answer{};
  };
  add(settings.admin, {"1", "3260", "16"});
  settings.admin.addAction("AddApplicationTLV", add)
      .addAction("DeleteApplicationTLV", [&oper = settings.oper](Node& admin, const Arguments& arguments) {
        oper.remove("ApplicationTLV" + arguments[0]);
        return deleting("ApplicationTLV")(admin, arguments);
      });
}

}  // namespace

void addDcb(Node& port) {
  port.addObject("LLDP").addObject("LocalConfiguration", {{"TxState", "enabled"},
                                                          {"RxState", "enabled"},
                                                          {"PortDescriptionTLV", "disabled"},
                                                          {"SystemDescriptionTLV", "disabled"},
                                                          {"SystemNameTLV", "enabled"},
                                                          {"SystemCapabilitiesTLV", "disabled"}});
  Node& dcbx = port.addObject("DCBX");
  dcbx.addObject("DCBXPortVars",
                 {{"OperatingVersion", "1"}, {"MaxVersion", "2"}, {"DCBXMode", "CEE"}, {"DCBXState", "enabled"}});
  addBitMap(addSettings(dcbx, "PFC", "PFC"), "PriorityBitMap", "0x10");
  addPriorityGroups(dcbx);
  addQcn(dcbx);
  addApplicationTlvs(dcbx);
}

}  // namespace sim::zari

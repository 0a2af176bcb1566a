/*
 * Builds the tree of nodes that describes one controller. addController creates the instance, has
 * one helper attach each section, and then adds ports, NICs and the iSCSI function. Actions are
 * handlers that receive the node they belong to and their arguments by position; they change that
 * node's properties or return a refusal. What an action changes therefore shows when the
 * properties are next read.
 */
#include <fstream>

#include "sim/zari/hardware.h"

namespace sim::zari {
namespace {

/// An action that writes `contents` and its second argument to the file that its first names.
Node::Handler writingFile(std::string contents) {
  // The text is moved into the handler, which outlives this call.
  return [contents = std::move(contents)](Node&, const Arguments& arguments) {
    std::ofstream file(arguments[0]);
    // The second argument is optional. Flushing before the stream is tested makes a failed write
    // count as well as a failed open.
    file << contents << (isGiven(arguments[1]) ? arguments[1] : "") << std::flush;
    return file ? Answer{} : refusal(319, "Cannot write the file");
  };
}

Answer upgradeFlash(Node&, const Arguments& arguments) {
  // The image only has to open. Its contents are not read, and the version properties stay as they
  // are.
  return std::ifstream(arguments[0]) ? Answer{} : refusal(17, "Cannot open the image");
}

void setIdentity(Node& controller, const ControllerModel& model, uint32_t number) {
  // Among these properties a dead model changes just FirmwareStatus and ControllerStatus. The
  // active firmware and the one on flash differ in their last part, 23 against 25, so a reader
  // that mixes them up shows.
  controller.set({
      {"Manufacturer", "Vorkad"},
      {"ModelNumber", model.modelNumber},
      {"Description", model.description},
      {"SerialNumber", serialNumberOf(number)},
      {"Capabilities", "NIC,iSCSI,FCoE"},
      {"ActiveFirmwareVersion", "11.2.1153.23"},
      {"FirmwareVersionOnFlash", "11.2.1153.25"},
      {"BIOSVersion", "11.2.1100.0"},
      {"BootCodeVersion", "2.0.282.768"},
      {"FirmwareStatus", model.dead ? "Failed" : "Working"},
      {"ControllerStatus", model.dead ? "Dead" : "Alive"},
      {"MelvantOnDieTemperature", "47"},
      {"IPLFileName", "VKC1102A"},
      {"FCoEUniversalVersion", "11.2.10.1"},
      {"FCoEx86BIOSVersion", "11.2.10.2"},
      {"FCoEEFIVersion", "11.2.10.3"},
      {"FCoEFCODEVersion", "11.2.10.4"},
      {"UEFIBIOSVersion", "11.2.20.1"},
      {"UEFINICVersion", "11.2.20.2"},
      {"UEFIFCODEVersion", "11.2.20.3"},
      {"UEFISCSIVersion", "11.2.20.4"},
      {"PXEBIOSVersion", "11.2.30.1"},
      {"PCIExpressLinkSpeed", "8GT/s"},
      {"PCIExpressBusWidth", "x8"},
      {"PHYConfigurationId", "7"},
      {"PHYFirmwareVersion", "1.9.2"},
      {"FFVName", "11.02.15"},
  });
  // The serial number repeats the one above, since both come from serialNumberOf. The OEM number
  // appends the controller's number: 2 gives "OEM-44002".
  controller.addObject("OEM", {{"PersonalityManagementWord", "0x1f"},
                               {"VorkadSerialNumber", serialNumberOf(number)},
                               {"OEMSerialNumber", "OEM-4400" + std::to_string(number)}});
  controller.addObject("NICCIM", {{"MaxSupportedController", "4"},
                                  {"ControllerType", "Ethernet"},
                                  {"PortControllerName", "Melvant"},
                                  {"ProtocolSupported", "Ethernet,iSCSI,FCoE"}});
  controller.addObject("NCSI", {{"NCSIVersion", "1.0.1"}});
  setPieces(controller.addObject("FRUVPD"), "FRUVPDData", 11, vitalProductData(model, number));
}

void addEventLog(Node& controller) {
  Node& log = controller.addObject("EventLog");
  log.addInstance("EventLogEntry", {{"SequenceNumber", "101"},
                                    {"TimeStamp", "5000"},
                                    {"Severity", "Info"},
                                    {"Description", "Link up"},
                                    {"ErrorCode", "0"}});
  log.addInstance("EventLogEntry", {{"SequenceNumber", "102"},
                                    {"TimeStamp", "5090"},
                                    {"Severity", "Warning"},
                                    {"Description", "Link down"},
                                    {"ErrorCode", "12"}});
  log.addAction("RefreshEventLog").addAction("ClearEventLog", [](Node& owner, const Arguments&) {
    // The log entries are the children of type Object; children of another type stay. References
    // to the removed entries are invalid afterwards.
    owner.children.remove_if([](const Node& child) { return child.type == NodeType::Object; });
    return Answer{};
  });
}

void addPersonality(Node& controller) {
  controller
      .addObject("Personality", {{"CurrentPersonality", "iSCSI"},
                                 {"ConfiguredPersonality", "iSCSI"},
                                 {"AvailablePersonalities", "NIC/iSCSI/FCoE"}})
      .addAction("SetPersonality",
                 [](Node& owner, const Arguments& arguments) {
                   // Slashes around both strings make the search match whole names: "/iSCSI/"
                   // occurs in "/NIC/iSCSI/FCoE/", but "/SCSI/" does not.
                   if (("/" + owner["AvailablePersonalities"].value + "/").find("/" + arguments[0] + "/") ==
                       std::string::npos) {
                     return refusal(151, "Personality not supported");
                   }
                   // CurrentPersonality keeps its value, so the two properties differ after a
                   // change.
                   owner["ConfiguredPersonality"].value = arguments[0];
                   return Answer{};
                 },
                 {{"Personality", true}});
}

void addDiagnostics(Node& controller) {
  // One handler for both tests; the network test captures a copy, because it outlives this
  // function.
  const auto countCycles = storing({"", "", "TotalCompleteCycles"});
  controller
      .addObject("Diagnostics",
                 {{"IsLoopbackSupported", "Yes"}, {"TotalCompleteCycles", "0"}, {"LoopBackMode", "None"}})
      .addAction("EnterLoopBackMode", storing({"", "", "LoopBackMode"}))
      .addAction("ExitLoopBackMode", setting({{"LoopBackMode", "None"}}))
      .addAction("HostToDDRDMATest", countCycles)
      .addAction("NetworkLoopBackTest", [countCycles](Node& owner, const Arguments& arguments) {
        // The sixth argument must equal the current LoopBackMode, so the mode has to be entered
        // before the test. On a mismatch the cycle count stays as it was.
        return owner["LoopBackMode"].value == arguments[5] ? countCycles(owner, arguments) : invalidParameter();
      });
}

/// Sets the level of each module's modes whose selector, from argument `first` on, is "Yes".
Answer setTraceLevels(Node& log, const Arguments& arguments, size_t first, const std::string& level) {
  for (Node* const module : log.instancesOf("ExtFATModule")) {
    for (const uint32_t mode : module->numbersOf("ExtFATMode")) {
      // A mode's number picks its selector: with first = 1, mode 0 looks at argument 1 and mode 1
      // at argument 2. Anything but "Yes" leaves the level alone. The same selectors apply to each
      // module.
      if (arguments.at(first + mode) == "Yes")
        (*module)["ExtFATMode" + std::to_string(mode)].set({{"TraceLevel", level}});
    }
  }
  return {};
}

void addFirmwareLogs(Node& controller) {
  // Clearing changes this property and nothing else; RetrieveFATData does not consult it.
  controller.addObject("FATData", {{"FATDataValid", "Yes"}})
      .addAction("RetrieveFATData", writingFile("FAT log"))
      .addAction("ClearFATData", setting({{"FATDataValid", "No"}}));

  Node& log = controller.addObject("ExtFATData", {{"MaxLogEntries", "2048"},
                                                  {"LogEntrySize", "32"},
                                                  {"LoggingType", "Circular"},
                                                  {"MaxLoggingFunctions", "8"},
                                                  {"MaxLoggingPorts", "4"},
                                                  {"SupportedModes", "UART,RAM"}});
  for (const char* name : {"Link", "DCBX", "iSCSI"}) addLogModule(log, name);
  // Enabling takes the level as argument 0, so its selectors start at 1. Disabling has no level
  // argument: its selectors start at 0, and the level becomes 255.
  log.addAction(
         "EnableLoggingOnAllModules",
         [](Node& owner, const Arguments& arguments) { return setTraceLevels(owner, arguments, 1, arguments[0]); })
      .addAction("DisableLoggingOnAllModules",
                 [](Node& owner, const Arguments& arguments) { return setTraceLevels(owner, arguments, 0, "255"); })
      .addAction("SetDefaultLoggingConfiguration",
                 [](Node& owner, const Arguments&) {
                   // With "Yes" throughout, the modes go back to level 4, the one that
                   // addLogModule gives them.
                   return setTraceLevels(owner, {"Yes", "Yes", "Yes", "Yes"}, 0, "4");
                 })
      .addAction("RetrieveARMLog", writingFile("ARM log from "));
  // This action belongs to the controller itself, not to the log object.
  controller.addAction("RetrieveDuomarkCoreDump", writingFile("core dump "));
}

void addChannelManagement(Node& controller) {
  controller
      .addObject("ChannelManagement", {{"CurrentManagementType", "N/A"},
                                       {"ConfiguredManagementType", "N/A"},
                                       {"SupportedMCTypes", "UMC,vNIC1,NPAR"}})
      .addAction("ConfigureChannelManagement",
                 [](Node& owner, const Arguments& arguments) {
                   // Any state but "Enabled" counts as disabling. The type is then neither checked
                   // nor needed, which is why it is declared optional, and the configured type
                   // becomes "N/A".
                   const bool enable = arguments[0] == "Enabled";
                   if (enable && owner["SupportedMCTypes"].value.find(arguments[1]) == std::string::npos) {
                     return refusal(294, "Multichannel type not supported");
                   }
                   // Only the configured type changes; CurrentManagementType stays.
                   owner["ConfiguredManagementType"].value = enable ? arguments[1] : "N/A";
                   return Answer{};
                 },
                 {{"State", true}, {"Type", false}});
}

}  // namespace

// Controller 3 gets "VK27000003".
std::string serialNumberOf(uint32_t controller) { return "VK" + std::to_string(27000000 + controller); }

// Adds a log module with its two modes, UART before RAM. Their order matters, because
// setTraceLevels finds a mode's selector by the mode's number. The returned node lets a caller
// change the module further.
Node& addLogModule(Node& extFatData, const std::string& name) {
  Node& module = extFatData.addInstance("ExtFATModule", {{"ModuleString", name}});
  for (const char* mode : {"UART", "RAM"}) {
    module.addInstance("ExtFATMode",
                       {{"Mode", mode}, {"TraceLevel", "4"}, {"PortMask", "0xf"}, {"PCIFunctionMask", "0xff"}});
  }
  return module;
}

Node& addController(Node& root, const ControllerModel& model) {
  Node& controller = root.addInstance("Melvant");
  // The number is read back from the tree, where the newest instance is the last. This has to
  // happen before another controller is added, since serial numbers, MAC addresses and ports
  // derive from it.
  const uint32_t number = root.numbersOf("Melvant").back();
  setIdentity(controller, model, number);
  addEventLog(controller);
  addPersonality(controller);
  addDiagnostics(controller);
  addFirmwareLogs(controller);
  addChannelManagement(controller);
  addProfileManagement(controller, number);
  addLinkReconfiguration(controller);
  controller.addAction("UpgradeFlashROM", upgradeFlash)
      .addAction("ResetFactoryDefaults")
      .addAction("RetrieveFwCliData")
      .addAction("EraseAllConfiguration");

  // Port 0 passes 0 to addNic and port 1 passes 2.
  for (const uint32_t port : {0, 1}) {
    addPort(controller, {number, port, port});
    addNic(controller, 2 * port, {number, port, port}, model);
  }
  for (const uint32_t function : {1, 2, 3}) {
    // NICPhysicalHBA0 must exist by now, so this loop has to follow the one that adds the NICs.
    // Function 2 gets VLAN 20 and a rate of 1000.
    controller["NICPhysicalHBA0"].addInstance("NICLogicalHBA", {{"MACAddress", macOf({number, 0, 0}, function)},
                                                                {"LinkStatus", "Up"},
                                                                {"VLANID", std::to_string(10 * function)},
                                                                {"TxRate", std::to_string(500 * function)}});
  }
  // The NICs above used 0 and 1 as the last number, and the iSCSI function takes 2, on port 0.
  addIscsi(controller, {number, 0, 2}, model);
  return controller;
}

}  // namespace sim::zari

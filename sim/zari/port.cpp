#include <iomanip>
#include <sstream>

#include "sim/zari/hardware.h"

namespace sim::zari {
namespace {

constexpr size_t kPageSize = 256;

/// An optical module: the head of page A0 as the standard has it, and no two neighbouring bytes alike elsewhere.
Data transceiverPages(uint32_t port) {
  Data pages(2 * kPageSize);
  for (size_t i = 0; i < pages.size(); ++i) pages[i] = static_cast<uint8_t>(i * 3 + i / kPageSize + port);
  const Memory page(pages);
  page.setBytes(0, Data{0x03, 0x04, 0x07, 0x10});
  page.setText(20, 16, "SIMOPTICS       ");
  page.setText(40, 16, "SO-10G-SR       ");
  return pages;
}

Answer dumpTransceiver(Node& port, const Arguments& arguments) {
  if (arguments[0] != "A0" && arguments[0] != "A2") return invalidParameter();
  const Memory page = Memory(port.bytes).window(arguments[0] == "A0" ? 0 : kPageSize, kPageSize);
  std::ostringstream words;
  for (size_t at = 0; at < kPageSize; at += 4)
    words << std::hex << std::setfill('0') << std::setw(8) << page.le32(at) << ' ';
  return {.text = words.str()};
}

Answer beacon(Node& port, const Arguments& arguments) {
  for (Node* const other : port.parent->instancesOf("PortDiscoveryAndConfiguration")) {
    if (other != &port && arguments[2] == "Enabled" && (*other)["BeaconState"].value == "Enabled") {
      return refusal(236, "Another port is beaconing");
    }
  }
  port["BeaconState"].value = arguments[2];
  return {};
}

Answer setPortSpeed(Node& port, const Arguments& arguments) {
  if (arguments[1] != "Default") {
    if (!isGiven(arguments[0])) return refusal(225, "A speed is required");
    const std::string& offered = port[arguments[1] == "Force" ? "ForceSpeedsSupported" : "ANSpeedsSupported"].value;
    if (offered.find(arguments[0]) == offered.npos) return refusal(260, "Speed not supported");
  }
  return storing({"ConfiguredSpeed", "Mode", "DACCableLength"})(port, arguments);
}

void addBaseT(Node& port) {
  port.addObject("BaseT10G", {{"10GBaseTDiagStatus", "0x2a040005"},
                              {"PairASNR", "0x81a"},
                              {"PairBSNR", "0x81b"},
                              {"PairCSNR", "0x81c"},
                              {"PairDSNR", "0x81d"},
                              {"NVPValue", "70"},
                              {"NVPUsed", "0"},
                              {"PHYFrameCounter", "5000000000"},
                              {"IsClearCountersSupported", "Yes"},
                              {"SelfTestResult", "4"}})
      .setCounters(
          "TimeSinceLinkHigh TimeSinceLinkLow AverageMSEPairA AverageMSEPairB AverageMSEPairC AverageMSEPairD "
          "LDPCFrameHigh LDPCFrameLow PHYCRC8High PHYCRC8Low Temperature PhyLinkDownReason MDIPLLEventCounter "
          "10GEMIEventCounter",
          31)
      .setCounters("PairAResult PairBResult PairCResult PairDResult", 1)
      .setCounters("PairALengthEstimation PairBLengthEstimation PairCLengthEstimation PairDLengthEstimation", 41)
      .addAction("ClearCounters",
                 setting({{"PHYFrameCounter", "0"}, {"MDIPLLEventCounter", "0"}, {"10GEMIEventCounter", "0"}}))
      .addAction("SelfTest", setting({{"SelfTestResult", "0"}}))
      .addAction("RunTDR", [](Node& phy, const Arguments&) {
        phy["NVPUsed"].value = phy["NVPValue"].value;
        return Answer{};
      });
}

}  // namespace

void addLinkReconfiguration(Node& owner) {
  Node& links = owner.addObject("LinkReconfiguration", {{"ActiveLinkConfigID", "1"}, {"ConfiguredLinkConfigID", "1"}});
  links.addInstance("LinkConfig", {{"LinkConfigID", "1"}, {"LinkConfigDescription", "2 x 10Gb"}});
  links.addInstance("LinkConfig", {{"LinkConfigID", "2"}, {"LinkConfigDescription", "1 x 20Gb"}});
  links.addAction("SetLinkConfigID", storing({"ConfiguredLinkConfigID"}))
      .addAction("SetLinkConfigFactoryDefaults", setting({{"ConfiguredLinkConfigID", "1"}}));
}

Node& addChannel(Node& channelManagement, const Place& place, const std::string& type) {
  return channelManagement
      .addInstance("Channel", {{"Type", type},
                               {"FunctionNumber", hex(place.pciFunction)},
                               {"LogicalLinkState", "Enabled"},
                               {"MACAddress", macOf(place)},
                               {"LPVID", std::to_string(100 + place.pciFunction)},
                               {"OuterVLANID", std::to_string(200 + place.pciFunction)},
                               {"vNICName", "vnic" + std::to_string(place.pciFunction)},
                               {"MinBandwidth", "25"},
                               {"MaxBandwidth", "100"}})
      .addAction("ConfigureQoS", [](Node& channel, const Arguments& arguments) {
        if (numberOf(arguments[0]) > numberOf(arguments[1])) return refusal(7, "The minimum exceeds the maximum");
        return storing({"MinBandwidth", "MaxBandwidth"})(channel, arguments);
      });
}

Node& addPort(Node& controller, const Place& place) {
  const std::string number = std::to_string(place.port);
  Node& port =
      controller.addInstance("PortDiscoveryAndConfiguration",
                             {
                                 {"BeaconState", "Disabled"},
                                 {"PortNumber", number},
                                 {"PortState", "Enabled"},
                                 {"PhysicalLinkStatus", "Up"},
                                 {"PortName", std::to_string(place.port + 1)},
                                 {"FCoEWWPN", "10:00:02:56:4b:c" + std::to_string(place.controller) + ":01:0" + number},
                                 {"InterfaceType", "SFP_PLUS_10GB_TYPE"},
                                 {"PHYType", "0x11"},
                                 {"FCoELinkSpeed", "10Gb"},
                                 {"TxThrottle", "3"},
                                 {"VNTagState", "Disabled"},
                                 {"ANSpeedsSupported", "10Gb/1Gb"},
                                 {"ForceSpeedsSupported", "10Gb/1Gb/100Mb"},
                                 {"ConfiguredSpeed", "10Gb"},
                                 {"Mode", "Default"},
                                 {"DACCableLength", "3"},
                             });
  port.bytes = transceiverPages(place.port);
  port.addAction("DumpTransceiverData", dumpTransceiver)
      .addAction("Beacon", beacon, {{"Duration", true}, {"Interval", false}, {"State", true}})
      .addAction("SetPortSpeed", setPortSpeed)
      .addAction("ErasePortAndDiscoveryConfiguration");
  port.addInstance("VNTagProfile", {{"FunctionNumber", std::to_string(place.pciFunction)}})
      .addAction("ConfigureProvisionInfo");

  Node& channels = port.addObject("ChannelManagement");
  for (const uint32_t slot : {0, 1, 2, 3}) {
    addChannel(channels, {place.controller, place.port, 2 * slot + place.port}, slot == 1 ? "iSCSI" : "NIC");
  }
  addDcb(port);
  addBaseT(port);
  addLinkReconfiguration(port);
  return port;
}

}  // namespace sim::zari

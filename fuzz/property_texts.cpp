// The texts of the property tree, as the converged model, the calls above it and the MAL_ readers take them.
// Input: logging, and whether one text follows, for the reader of each type. Otherwise the generation of the
// controller, the readers, and lines "Name=text" that each set every property of that name.
#include <hbarm/hbarm.h>

#include <map>
#include <set>

#include "base/text.h"
#include "harness/host.h"
#include "harness/results.h"
#include "sim/snia.h"
#include "sim/zari/hardware.h"
#include "sim/zari/provider.h"

namespace fuzz {
namespace {

using sim::zari::Node;
using sim::zari::NodeType;

const HBA_NAME kNic = sim::toSnia(0x02564BC000000000);
const HBA_NAME kIscsi = sim::toSnia(0x02564BC000020000);

/// Visits the node and all below it that have this type.
void forEach(Node& node, NodeType type, const std::function<void(Node&)>& visit) {
  if (node.type == type) visit(node);
  for (Node& child : node.children) forEach(child, type, visit);
}

Node& emptyRoot() {
  sim::zari::Provider& provider = sim::zari::provider();
  provider.forgetCalls();
  provider.root.children.clear();
  return provider.root;
}

Node& freshController(uint8_t generation) {
  constexpr uint16_t kNicDevices[] = {0x0710, 0x0700, 0x0720};
  const uint16_t nic = kNicDevices[generation % std::size(kNicDevices)];
  return sim::zari::addController(
      emptyRoot(),
      {.description = "Converged adapter", .nicDeviceId = nic, .iscsiDeviceId = static_cast<uint16_t>(nic + 2)});
}

void setProperties(Node& controller, const Data& lines) {
  std::map<std::string, std::string, std::less<>> texts;
  const std::string all(lines.begin(), lines.end());
  for (const std::string_view line : hlk::base::tokensOf(all, "\n")) {
    const size_t equals = line.find('=');
    if (equals != line.npos) texts.emplace(line.substr(0, equals), line.substr(equals + 1));
  }
  forEach(controller, NodeType::Property, [&](Node& property) {
    if (const auto text = texts.find(property.name); text != texts.end()) property.value = text->second;
  });
}

template <class... Records>
void read(Node& node, RM_STATUS (*... get)(MAL_TAG, Records*)) {
  (get(node.tag, Out()), ...);
}

void readController(Node& controller) {
  read(controller, MAL_GetQZProperties, MAL_GetAdapterPersonalityInfo, MAL_GetDiagnosticsProperties, MAL_GetExtFatData,
       MAL_GetChannelMgmtCnaInfo, MAL_GetChannelMgmtCnaInfoVellor);
  MAL_GetFRUVPD(controller.tag, Out(MAL_FRU_VPD_SIZE), Count(MAL_FRU_VPD_SIZE));
  MAL_GetEventLogEntry(controller.tag, 0, Out());
}

void readPort(Node& controller) {
  Node& port = controller["PortDiscoveryAndConfiguration0"];
  read(port, MAL_GetPortPhysicalProperties, MAL_GetTxThrottle, MAL_GetVNTagState, MAL_GetPhyPortSpeedSettings,
       MAL_GetPortLinkReconfigInfo);
  MAL_Dump_Transceiver(port.tag, "A0", Out(MAL_TRANSCEIVER_WORDS));
  forEach(port, NodeType::Object, [](Node& object) {
    if (!hlk::base::contains(object.name, "BaseT")) return;
    read(object, MAL_10GBaseT_GetAttributes, MAL_10GBaseT_GetStatistics, MAL_10GBaseT_GetSelfTestResult,
         MAL_10GBaseT_GetTDRResult);
  });
}

void readNic(Node& controller) {
  Node& nic = controller["NICPhysicalHBA0"];
  read(nic, MAL_GetNicPhysicalProperties, MAL_EnumNIC_SRIOV_VFs);
  MAL_GetVPD(nic.tag, Out(MAL_VPD_SIZE), Count(MAL_VPD_SIZE));
  MAL_Dump_PciConfigRegion(nic.tag, MAL_DUMP_NIC_PCI_CONFIG, Out(MAL_PCI_CONFIG_SIZE));
}

void readIscsi(Node& controller) {
  Node& iscsi = controller["iSCSIPhysicalHBA0"];
  read(iscsi, MAL_GetiSCSIPhysicalProperties, MAL_GetiSCSINicConfigProperties, MAL_GetTcpIpConfig);
  read(iscsi["LogicalHBA0"], MAL_GetiSCSILogicalProperties, MAL_GetiSCSIStatistics);
  MAL_GetRouteTable(iscsi.tag, Out(), Out(MAL_MAX_ROUTES));
  MAL_GetArpTable(iscsi.tag, Out(), Out(MAL_MAX_ARP_ENTRIES));
  MAL_GetiSNSProperties(iscsi.tag, Out(), Out());
  MAL_GetSendTargetPortals(iscsi.tag, Count(MAL_MAX_SEND_TARGET_PORTALS), Out(MAL_MAX_SEND_TARGET_PORTALS));
  forEach(iscsi, NodeType::Object, [](Node& object) {
    if (object.name.starts_with("Target")) read(object, MAL_GetTargetProperties, MAL_GetGroup_TargetPortal);
    if (object.name.starts_with("Session")) read(object, MAL_GetSessionProperties);
    if (object.name.starts_with("LUN")) read(object, MAL_GetLunProperties);
    if (object.name.starts_with("SendTargetPortal")) read(object, MAL_GetSendTargetPortalProperties);
  });
}

void readModel(Node& /*controller*/) {
  startLibrary();
  for (const HBA_NAME& name : {kNic, kIscsi}) {
    readAttributeLists(name);
    LRM_GetHBAFeatureList(name, 512, Out(512));
    LRM_GetVPD(name, Out(RM_VPD_SIZE), Count(RM_VPD_SIZE));
  }
  LRM_GetVPDV2(kNic, RM_VPD_KIND_FRU, Out(RM_VPD_SIZE), Count(RM_VPD_SIZE));
  LRM_GetSffData(kNic, Out(), Count(sizeof(RM_SFF_DATA)));
  LRM_DiagReadPCIRegistersV2(kNic, Out());
  LRM_CNA_GetEventLog(kNic, List(&_RM_CNA_EVENT_LOG::count, 2));
  LRM_GetAdapterPersonalityInfo(kNic, List(&RM_PersonalityInfo::NumberOfEntries, 2));
  LRM_GetVirtualFunctionList(kNic, List(&RM_SRIOV_VF_ADDR_LIST::count, 2, sizeof(HBA_NAME)));
  LRM_Get_QZ_EventLogConfigDataAll(kNic, Out());
  RM_ListDeadNicPorts(Out(2), Count(2));
}

/// Reads the settings, and hands what was read to their setter.
template <class Record, class Given>
void writeBack(RM_STATUS (*get)(HBA_NAME, Record*), RM_STATUS (*set)(HBA_NAME, Given*)) {
  Out room;
  Record* const record = room;
  if (get(kNic, record) == RM_STATUS_OK) set(kNic, record);
}

void useDcb(Node& /*controller*/) {
  startLibrary();
  for (const int32_t set : {0, 1, 2}) {
    LRM_CNA_GetPFC(kNic, Out(), set);
    LRM_CNA_GetPGSetting(kNic, Out(), set);
    LRM_CNA_GetTLV(kNic, Out(), set);
  }
  writeBack(LRM_CNA_GetLldp, LRM_CNA_SetLldp);
  writeBack(LRM_CNA_GetDcbxPortVars, LRM_CNA_SetDcbxPortVars);
  writeBack(LRM_CNA_GetCEE_Params, LRM_CNA_SetCEE_Params);
  writeBack(LRM_CNA_GetQCN_Params, LRM_CNA_SetQCN_Params);
}

void useProfiles(Node& /*controller*/) {
  startLibrary();
  LRM_ListProfiles(kNic, List(&RM_PROFILE_LIST::count, 2));
  LRM_GetPortLinkReConfigInfo(kNic, Out());
  writeBack(LRM_GetChannelMgmtCNAInfo, LRM_SetChannelMgmtCNAInfo);
  writeBack(LRM_GetChannelMgmtPortInfo, LRM_SetChannelMgmtPortInfo);
  writeBack(LRM_GetAdapterPortConfig, LRM_SetAdapterPortConfig);
}

constexpr void (*kReaders[])(Node&) = {readController, readPort, readNic, readIscsi, readModel, useDcb, useProfiles};

void readTree(Input input) {
  plugInStopped(sim::dravonFcoe());
  Node& controller = freshController(input.u8());
  const auto reader = input.oneOf(kReaders);
  setProperties(controller, input.rest());
  reader(controller);
}

void readText(Input input) {
  struct Type {
    RM_STATUS (*read)(MAL_TAG, uint32_t, const MAL_PROPERTY_ROW*);
    uint32_t width;
  };
  constexpr Type kTypes[] = {{MAL_GetIntProperties, 4},
                             {MAL_GetInt64Properties, 8},
                             {MAL_GetHexProperties, 4},
                             {MAL_GetHex64Properties, 8},
                             {MAL_GetBoolProperties, 4},
                             {MAL_GetStringProperties, 16},
                             {MAL_GetIpAddrProperties, 4},
                             {MAL_GetMacAddrProperties, 6},
                             {MAL_GetIpV6AddrProperties, sizeof(MAL_IPV6_ADDRESS)}};
  const Data bytes = input.rest();
  std::string text(bytes.begin(), bytes.end());
  const Node& object = emptyRoot().addObject("Object", {{"Value", text}});
  for (const Type& type : kTypes) {
    Out field(type.width);
    const MAL_PROPERTY_ROW row{"Value", field, type.width};
    type.read(object.tag, 1, &row);
  }
  MAL_StrToByteArray(Out(8), text.c_str(), Count(8));
  iSCSI_LunStrToLunNum(text.c_str());
  MAL_IPv6_StrToBin(text.data(), Out(16));
}

enum Scope : uint8_t { kTree, kText };
constexpr void (*kScopes[])(Input) = {readTree, readText};

}  // namespace

void run(Input input) {
  chooseLogging(input);
  input.oneOf(kScopes)(input);
}

/// A text of each type, and for each reader the properties that it reads, a few to a seed.
std::vector<Data> seeds() {
  constexpr size_t kLinesPerSeed = 12;
  std::vector<Data> all;
  for (const char* text :
       {"-12", "0x1F", "N/A", "True", "10.1.2.3", "02-56-4b-c0-00-01", "fe80::1:2", "::ffff:1.2.3.4"}) {
    all.push_back(seed({kQuiet, kText}, dataOf(text)));
  }
  for (size_t reader = 0; reader < std::size(kReaders); ++reader) {
    std::set<std::string> seen;
    for (const uint8_t generation : {0, 1, 2}) {
      plugInStopped(sim::dravonFcoe());
      Node& controller = freshController(generation);
      kReaders[reader](controller);
      size_t lines = 0;
      all.push_back(seed({kVerbose, kTree, generation, reader}));
      forEach(controller, NodeType::Property, [&](Node& property) {
        if (property.reads == 0 || !seen.insert(property.name).second) return;
        if (lines++ % kLinesPerSeed == 0) all.push_back(seed({kQuiet, kTree, generation, reader}));
        const std::string line = property.name + '=' + property.value + '\n';
        all.back().insert(all.back().end(), line.begin(), line.end());
      });
    }
  }
  return all;
}

}  // namespace fuzz

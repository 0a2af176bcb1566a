// The tests that print a port's bridging settings, its copper PHY and its channels.
#include <hbarm/mal/base_t.h>
#include <hbarm/mal/channels.h>
#include <hbarm/mal/dcb.h>

#include <bit>

#include "mal/harness/listing.h"
#include "runtime/log.h"

namespace hbarm::harness {
namespace {

constexpr int kBitFieldWidth = 5;
constexpr int kCounterWidth = 10;
constexpr uint32_t kChannelsShown = 4;

Shown counter(uint32_t number) { return Shown::decimal(number, kCounterWidth); }

void printGroups(std::span<const MAL_PG_ENTRY> groups, uint32_t selector, const char* mark) {
  for (uint32_t i = 0; i < groups.size(); ++i) {
    if (!selects(selector, i)) continue;
    rm_printf("  PG %d: PriorityMembership%s = 0x%02x, Bandwidth%s = %d\n", i, mark, groups[i].PriorityMembership, mark,
              groups[i].Bandwidth);
  }
}

void printTlvs(const char* heading, std::span<const MAL_APP_TLV_ENTRY> tlvs, uint32_t selector) {
  rm_printf(" %s\n", heading);
  for (uint32_t i = 0; i < tlvs.size(); ++i) {
    if (!selects(selector, i)) continue;
    const MAL_APP_TLV_ENTRY& tlv = tlvs[i];
    rm_printf("  Entry %d\n", i);
    printLines({{"ProtocolSelector", Shown::hex(tlv.ProtocolSelector)},
                {"ProtocolID", Shown::hex(tlv.ProtocolID)},
                {"PriorityBitMap", Shown::hex(tlv.PriorityBitMap)},
                {"OUI", Shown::hex(tlv.OUI)}},
               3);
  }
}

void printPhyStatus(uint32_t word) {
  const auto bits = [word](uint32_t mask) {
    return Shown::decimal((word & mask) >> std::countr_zero(mask), kBitFieldWidth);
  };
  rm_printf(" Status:                 %10d\n", word);
  printLines({{"EstimatedLength", bits(MAL_BASET_ESTIMATED_LENGTH)},
              {"reserved1", bits(0xC00000)},
              {"LinkSpeed1", bits(MAL_BASET_LINK_SPEED_1)},
              {"LinkSpeed2", bits(MAL_BASET_LINK_SPEED_2)},
              {"LinkSpeed3", bits(MAL_BASET_LINK_SPEED_3)},
              {"Advert10GBaseT", bits(MAL_BASET_ADVERT_10GBASET)},
              {"Advert1000BaseT", bits(MAL_BASET_ADVERT_1000BASET)},
              {"Advert100BaseT", bits(MAL_BASET_ADVERT_100BASET)},
              {"reserved2", bits(0xF000)},
              {"MasterSlave1", bits(MAL_BASET_MASTER_SLAVE_1)},
              {"MasterSlave2", bits(MAL_BASET_MASTER_SLAVE_2)},
              {"MasterSlave3", bits(MAL_BASET_MASTER_SLAVE_3)},
              {"reserved3", bits(0x180)},
              {"XAUILinkState", bits(MAL_BASET_XAUI_LINK_STATE)},
              {"AutoNegStatus", bits(MAL_BASET_AUTO_NEG_STATUS)},
              {"RemoteFaultDetected", bits(MAL_BASET_REMOTE_FAULT_DETECTED)},
              {"AutoNegAbility", bits(MAL_BASET_AUTO_NEG_ABILITY)},
              {"LinkState", bits(MAL_BASET_LINK_STATE)},
              {"reserved4", bits(0x2)},
              {"LinkPartnerAutoNegAbility", bits(MAL_BASET_LINK_PARTNER_AUTO_NEG_ABILITY)}});
}

void printChannel(const MAL_CHANNEL_INFO& channel) {
  printLines({READ_ONLY(channel, FunctionNumber),
              {"MacAddress", channel.MACAddress},
              {"Max Bandwidth", channel.MaxBandwidth},
              {"Min Bandwidth", channel.MinBandwidth},
              {"Port Type", channel.Type},
              {"State", channel.LogicalLinkState},
              READ_ONLY(channel, LPVID),
              READ_ONLY(channel, OuterVLANID),
              {"VNICName", channel.vNICName}});
}

}  // namespace
}  // namespace hbarm::harness

using namespace hbarm;
using namespace hbarm::harness;

RM_STATUS MALTST_GetLldpProp(MAL_TAG port) {
  MAL_LLDP_PROPERTIES lldp{};
  if (const RM_STATUS status = MAL_GetLldpProperties(port, &lldp)) return status;
  printSection("LLDP Properties",
               {WRITABLE(lldp, PortDescriptionTLV), WRITABLE(lldp, RxState), WRITABLE(lldp, SystemCapabilitiesTLV),
                WRITABLE(lldp, SystemDescriptionTLV), WRITABLE(lldp, SystemNameTLV), WRITABLE(lldp, TxState)},
               0);
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetDcbxProp(MAL_TAG port) {
  MAL_DCBX_PORT_VARS dcbx{};
  if (const RM_STATUS status = MAL_GetDcbxPortVars(port, &dcbx)) return status;
  rm_printf("DCBX PortVars\n");
  printLines({WRITABLE(dcbx, DCBXMode), WRITABLE(dcbx, DCBXState), READ_ONLY(dcbx, MaxVersion),
              READ_ONLY(dcbx, OperatingVersion)});
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetPfcProp(MAL_TAG port) {
  MAL_PFC_PROPERTIES pfc{};
  if (const RM_STATUS status = MAL_GetPfcProperties(port, &pfc)) return status;
  rm_printf("PFC Properties\n");
  printSection("Administrator", {WRITABLE(pfc.Admin, Willing),
                                 WRITABLE(pfc.Admin, Advertise),
                                 WRITABLE(pfc.Admin, Enabled),
                                 {"PriorityBitMap*", Shown::bitmap(pfc.Admin.PriorityBitMap)}});
  printSection("Operational", {READ_ONLY(pfc.Oper, Synced),
                               READ_ONLY(pfc.Oper, Error),
                               {"OpMode", pfc.Oper.OperationalMode},
                               {"PriorityBitMap", Shown::bitmap(pfc.Oper.PriorityBitMap)}});
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetPGProp(MAL_TAG port, uint32_t group) {
  MAL_PG_PROPERTIES groups{};
  if (const RM_STATUS status = MAL_GetPGProperties(port, &groups)) return status;
  rm_printf("PG Properties\n");
  printSection("Administrator",
               {WRITABLE(groups.Admin, Willing), WRITABLE(groups.Admin, Advertise), WRITABLE(groups.Admin, Enabled)});
  printGroups(groups.Admin.PG, group, "*");
  printSection(
      "Operational",
      {READ_ONLY(groups.Oper, Synced), READ_ONLY(groups.Oper, Error), {"OpMode", groups.Oper.OperationalMode}});
  printGroups(groups.Oper.PG, group, "");
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetAppTlvControlBits(MAL_TAG port) {
  MAL_APP_TLV_PROPERTIES tlvs{};
  if (const RM_STATUS status = MAL_GetAppTlvProperties(port, &tlvs)) return status;
  rm_printf("Application TLV Control Bits\n");
  printSection("Administrator",
               {WRITABLE(tlvs.Admin, Advertise), WRITABLE(tlvs.Admin, Enabled), WRITABLE(tlvs.Admin, Willing)});
  printSection("Operational",
               {{"Enabled", tlvs.Oper.OperationalMode}, READ_ONLY(tlvs.Oper, Error), READ_ONLY(tlvs.Oper, Synced)});
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetAppTlv(MAL_TAG port, uint32_t entry) {
  MAL_APP_TLV_PROPERTIES tlvs{};
  if (const RM_STATUS status = MAL_GetAppTlvProperties(port, &tlvs)) return status;
  rm_printf("Application TLV Entries\n");
  printTlvs("Administrator", tlvs.Admin.TLV, entry);
  printTlvs("Operational", tlvs.Oper.TLV, entry);
  return RM_STATUS_OK;
}

RM_STATUS MALTST_10GBaseT_GetAttributes(MAL_TAG port) {
  MAL_10GBASET_ATTRIBUTES phy{};
  if (const RM_STATUS status = MAL_10GBaseT_GetAttributes(port, &phy)) return status;
  printPhyStatus(phy.DiagStatus);
  printSection("Error Rates:", {{"TimeSinceLinkHigh", counter(phy.TimeSinceLinkHigh)},
                                {"TimeSinceLinkLow", counter(phy.TimeSinceLinkLow)},
                                {"AverageMSEPairA", counter(phy.AverageMSEPairA)},
                                {"AverageMSEPairB", counter(phy.AverageMSEPairB)},
                                {"AverageMSEPairC", counter(phy.AverageMSEPairC)},
                                {"AverageMSEPairD", counter(phy.AverageMSEPairD)},
                                {"LDPCFrameHigh", counter(phy.LDPCFrameHigh)},
                                {"LDPCFrameLow", counter(phy.LDPCFrameLow)},
                                {"PHYCRC8High", counter(phy.PHYCRC8High)},
                                {"PHYCRC8Low", counter(phy.PHYCRC8Low)}});
  printSection("Attributes:", {{"Temperature", counter(phy.Temperature)},
                               {"PairASNR", counter(phy.PairASNR)},
                               {"PairBSNR", counter(phy.PairBSNR)},
                               {"PairCSNR", counter(phy.PairCSNR)},
                               {"PairDSNR", counter(phy.PairDSNR)},
                               {"CableNVP", counter(phy.CableNVP)},
                               {"LinkDownReason", counter(phy.LinkDownReason)}});
  return RM_STATUS_OK;
}

RM_STATUS MALTST_10GBaseT_GetStatistics(MAL_TAG port) {
  MAL_10GBASET_STATISTICS phy{};
  if (const RM_STATUS status = MAL_10GBaseT_GetStatistics(port, &phy)) return status;
  printSection("Statistics:", {{"MDIPLLEventCounter", counter(phy.MDIPLLEventCounter)},
                               {"MDI10GLinkupTimeCounter", counter(phy.MDI10GLinkupTimeCounter)},
                               {"EMI10GEventCounter", counter(phy.EMI10GEventCounter)},
                               {"PHYFrameCounter", Shown::wideCounter(phy.PHYFrameCounter, kCounterWidth)},
                               {"MDICRC8Counter", Shown::wideCounter(phy.MDICRC8Counter, kCounterWidth)}});
  return RM_STATUS_OK;
}

RM_STATUS MALTST_10GBaseT_GetSelfTestResult(MAL_TAG port) {
  uint32_t result{};
  if (const RM_STATUS status = MAL_10GBaseT_GetSelfTestResult(port, &result)) return status;
  rm_printf("Self Test Result: %d\n", result);
  return RM_STATUS_OK;
}

RM_STATUS MALTST_10GBaseT_GetTDRTestResult(MAL_TAG port) {
  MAL_TDR_RESULT cable{};
  if (const RM_STATUS status = MAL_10GBaseT_GetTDRResult(port, &cable)) return status;
  printSection("Results:", {{"PairAResult", counter(cable.PairAResult)},
                            {"PairBResult", counter(cable.PairBResult)},
                            {"PairCResult", counter(cable.PairCResult)},
                            {"PairDResult", counter(cable.PairDResult)},
                            {"PairALengthEstimation", counter(cable.PairALengthEstimation)},
                            {"PairBLengthEstimation", counter(cable.PairBLengthEstimation)},
                            {"PairCLengthEstimation", counter(cable.PairCLengthEstimation)},
                            {"PairDLengthEstimation", counter(cable.PairDLengthEstimation)},
                            {"NVPUsed", counter(cable.NVPUsed)}});
  return RM_STATUS_OK;
}

RM_STATUS MALTST_CM_GetChannelMgmtCnaInfo(MAL_TAG controller) {
  MAL_CHANNEL_MGMT_INFO info{};
  if (const RM_STATUS status = MAL_GetChannelMgmtCnaInfo(controller, &info)) return status;
  rm_printf("Channel Management CNA Properties\n");
  printLines({READ_ONLY(info, CurrentManagementType), READ_ONLY(info, ConfiguredManagementType),
              READ_ONLY(info, SupportedMCTypes)});
  return RM_STATUS_OK;
}

RM_STATUS MALTST_CM_GetChannelMgmtChannelInfo(MAL_TAG channel) {
  MAL_CHANNEL_INFO info{};
  if (const RM_STATUS status = MAL_GetChannelMgmtChannelInfo(channel, &info)) return status;
  rm_printf("Channel Management Channel Properties\n");
  printChannel(info);
  return RM_STATUS_OK;
}

RM_STATUS MALTST_CM_GetChannelMgmtPortInfo(MAL_TAG port) {
  std::array<MAL_CHANNEL_INFO, MAL_MAX_CHANNELS> channels{};
  if (const RM_STATUS status = MAL_GetChannelMgmtPortInfo(port, channels.data())) return status;
  rm_printf("Channel Management Channel Properties\n");
  for (uint32_t i = 0; i < kChannelsShown; ++i) {
    rm_printf("Instance=%d\n", i);
    printChannel(channels[i]);
  }
  return RM_STATUS_OK;
}

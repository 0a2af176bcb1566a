#include "runtime/registry/model/feature_rules.h"

#include <hbarm/nvme.h>
#include <hlk/driver_info.h>

#include <algorithm>

#include "adapter/identification.h"
#include "adapter/mailbox/commands.h"
#include "adapter/sli/link_commands.h"
#include "base/text.h"
#include "platform/maker_ids.h"
#include "runtime/identity/device_ids.h"
#include "runtime/identity/families.h"

namespace hbarm {
namespace {

bool isOneOf(uint32_t value, std::initializer_list<uint32_t> values) { return std::ranges::count(values, value) != 0; }

bool always(const HbaPort& /*port*/) { return true; }
bool never(const HbaPort& /*port*/) { return false; }

template <uint32_t... kFamilies>
bool inFamily(const HbaPort& port) {
  return ((port.family == kFamilies) || ...);
}

template <uint32_t... kFamilies>
bool notInFamily(const HbaPort& port) {
  return !inFamily<kFamilies...>(port);
}

template <auto kPredicate>
bool boardIs(const HbaPort& port) {
  return kPredicate(port.board);
}

template <uint64_t kBit>
bool driverHas(const HbaPort& port) {
  return (port.m_drvFeatureList & kBit) != 0;
}

template <auto... kRules>
bool both(const HbaPort& port) {
  return (kRules(port) && ...);
}

constexpr auto sabrel = inFamily<device::kSabrel, device::kSabrelVariant>;

bool brevikFc(const HbaPort& port) { return port.m_PortType == PortType::BrevikFc; }
bool brevikFcOrFennix(const HbaPort& port) { return port.isBrevikFcOrFennix(); }
bool g6OrFennix(const HbaPort& port) { return isBrevikG6(port.board) || isFennix(port.board); }
bool olderFlashLayout(const HbaPort& port) { return !isBrevikFCBoard(port.m_DevId) && !isFennixBoard(port.m_DevId); }
bool ulmar(const HbaPort& port) { return isUlmarBoard(port.family); }
bool oemPlatform(const HbaPort& port) { return port.oemPlatform; }
bool sli4Fc(const HbaPort& port) { return port.sliMode == HLK_SLI_4 && !isBrevikFCoEUsingBoardNum(port.board); }
bool sli4NotBrevikFcoe(const HbaPort& port) {
  return port.sliMode == HLK_SLI_4 && port.m_PortType != PortType::BrevikFcoe;
}
bool takesNvmeBootParameters(const HbaPort& port) { return CRM_QueryNVMeBootParamSupport(port.board) == RM_STATUS_OK; }

bool loopsBackInternally(const HbaPort& port) {
  return !(inFamily<0xFE0D, 0xFE00>(port) && isOneOf(port.m_SubDeviceId, {0xFE22, 0xFE24}));
}

bool trosk(const HbaPort& port) { return IsTrosk(port.board).has_value(); }

bool oemMezzanine(const HbaPort& port) {
  struct Identity {
    uint32_t family;
    uint16_t subsystemVendor;
    uint16_t subsystem;
  };
  constexpr Identity kCards[] = {
      {0xFE0D, maker::kOemA, 0x1708},
      {0xFDA5, maker::kOemA, 0x1702},
      {0xFE0D, maker::kOemB, 0x10F4},
      {0xFE12, maker::kOemC, 0x004B},
  };
  return std::ranges::any_of(kCards, [&port](const Identity& card) {
    return card.family == port.family && card.subsystemVendor == port.m_SubVendorId &&
           card.subsystem == port.m_SubDeviceId;
  });
}

bool blade(const HbaPort& port) {
  const uint16_t subsystem = port.m_SubDeviceId;
  if (isUlmarBlade(port.board) || isBrevikFCBlade(port.board) || oemMezzanine(port)) return true;
  if (inFamily<0xFD0D>(port)) return isOneOf(subsystem, {0xFD22, 0xFD23, 0xFD24});
  if (!inFamily<0xFE0D>(port)) return false;
  return isOneOf(subsystem, {0xFE22, 0xFE24, 0xFE25, 0xFE26}) ||
         (subsystem == 0xFE00 && contains(port.vpdModel, maker::kBladeModelPrefix));
}

bool answersDPortQuery(const HbaPort& port) {
  uint32_t enabled = 0;
  uint32_t dynamic = 0;
  return SC_Perform_FcoeSetDPortMode(port.board, DPortMode::Query, true, &enabled, &dynamic) == RM_STATUS_OK;
}

bool reportsTrunking(const HbaPort& port) {
  constexpr size_t kTrunkSupportAt = 50;
  TopologyReply reply{};
  return port.m_PortType == PortType::Fennix && ReadTopology(port.board, reply) == RM_STATUS_OK &&
         (reply[kTrunkSupportAt] & 1) != 0;
}

constexpr bool kOnDemand = true;

constexpr FeatureRule kRules[] = {
    {Feature::Reset, "reset", always},
    {Feature::FwDownload, "fwdownload", always},
    {Feature::BootFromSan, "bootfromsan", always},
    {Feature::ChangeWwn, "changewwn", always},
    {Feature::TargetMap, "targetmap", always},
    {Feature::DrvParams, "drvparams", always},
    {Feature::QuickTest, "quicktest", always},
    {Feature::PostTest, "posttest", olderFlashLayout},
    {Feature::PciRegs, "pciregs", always},
    {Feature::FlashLoadList, "flashloadlist", olderFlashLayout},
    {Feature::Wakeups, "wakeups", olderFlashLayout},
    {Feature::Beacon, "beacon", always},
    {Feature::AdvDiag, "advdiag", always},
    {Feature::PciLoop, "pciloop", always},
    {Feature::IntLoop, "intloop", loopsBackInternally},
    {Feature::ExtLoop, "extloop", always},
    {Feature::EchoTest, "echotest", always},
    {Feature::DhChap, "dhchap", always},
    {Feature::LunMasking, "lunmasking", always},
    {Feature::Vport, "vport", always},
    {Feature::CeeDownload, "ceedownload", sabrel},
    {Feature::CeeConfig, "ceeconfig", sabrel},
    {Feature::DiagDump, "diagdump", always},
    {Feature::InfiniteTest, "infinitetest", always},
    {Feature::PatternTest, "patterntest", always},
    {Feature::Statistics, "statistics", always},
    {Feature::Transceiver, "transceiver", always},
    {Feature::Vpd, "vpd", always},
    {Feature::LoopMap, "loopmap", always},
    {Feature::WwnMgmtDialog, "wwnmgmtdialog", always},
    {Feature::EnableBfs, "enablebfs", notInFamily<device::kTroskAlwaysBooting>},
    {Feature::PortDisable, "portdisable", notInFamily<0xE10A, 0xE10C>},
    {Feature::OsSupportsSriov, "os_support_sriov", always},
    {Feature::SecureMgmt, "secure mgmt", always},

    {Feature::Blade, "blade", blade},
    {Feature::NvLog, "nvlog", boardIs<IsUlmarEnterprise>},
    {Feature::Temperature, "temperature",
     inFamily<0xF100, 0xF011, 0xF015, 0xF104, 0xF112, 0xF111, 0xFC40, 0xF10B, 0xF10A, 0xF180, 0xE10A, 0xE10C, 0xFC50,
              0xE100, 0xE131, 0x338F>},
    {Feature::Comstar, "comstar", runsTargetDriver},
    {Feature::Fcoe, "fcoe", sabrel},
    {Feature::OemPlatform, "oem_platform_p", both<oemPlatform, inFamily<0xF100, 0xFE00, 0xFE0D, 0xFD00, 0xFD0D>>},
    {Feature::Sabrel, "sabrel", sabrel},
    {Feature::UlmarEnterprise, "ulmarenterprise", inFamily<device::kUlmar, device::kUlmarVariant>},
    {Feature::UlmarBlade, "ulmarblade", boardIs<isUlmarBlade>},
    {Feature::Trosk, "trosk", trosk},
    {Feature::Wyvell, "wyvell", boardIs<isWyvell>},
    {Feature::Nordel, "nordel", boardIs<isNordel>},
    {Feature::Ulmar, "ulmar", ulmar},
    {Feature::BrevikFc, "brevik_FC", brevikFc},
    {Feature::BrevikCna, "brevik_CNA", never},
    {Feature::BrevikG6, "brevik_G6", boardIs<isBrevikG6>},
    {Feature::Fennix, "fennix", boardIs<isFennix>},
    {Feature::RefreshAttrs, "Refresh_Attrs", never},

    // The converged manager answers these for its own functions.
    {Feature::Dravon, "dravon", never},
    {Feature::Iscsi, "dv_iSCSI", never},
    {Feature::Nic, "dv_NIC", never},
    {Feature::FcoeFunction, "dv_FCoE", never},
    {Feature::NicOrIscsi, "dv_NIC_or_iSCSI", never},
    {Feature::CnaCount, "dv_qz_count", never},
    {Feature::IscsiCount, "dv_iSCSI_phy_count", never},
    {Feature::FcoeCount, "dv_FCoE_count", never},
    {Feature::NicCount, "dv_NIC_count", never},
    {Feature::CnaFwDownload, "dv_fwdownload", never},
    {Feature::CnaReboot, "dv_reboot", never},
    {Feature::NicFcoeCombo, "dv_NIC_FCoE_combo", never},
    {Feature::NicIscsiCombo, "dv_NIC_iSCSI_combo", never},
    {Feature::DdrDmaTest, "dv_DDRDMA_test", never},
    {Feature::MacLoopTest, "dv_macloop_test", never},
    {Feature::PhyLoopTest, "dv_phyloop_test", never},
    {Feature::Personality, "dv_Personality", never},
    {Feature::ExtFatDump, "dv_ExtFATDump", never},
    {Feature::CoreDump, "dv_core_dump", never},
    {Feature::Umc, "dv_umc", never},
    {Feature::UmcEnabled, "dv_umc_enabled", never},
    {Feature::ChannelManagement, "dv_channel_management", never},

    {Feature::Fec, "fec_enable", brevikFcOrFennix},
    {Feature::Oas, "oas_supported", driverHas<HLK_FEATURE_OAS>, kOnDemand},
    {Feature::Brelvo, "brelvo_supported", driverHas<HLK_FEATURE_BRELVO>, kOnDemand},
    {Feature::Nvme, "NVMe_supported", driverHas<HLK_FEATURE_NVME>, kOnDemand},
    {Feature::SecureFw, "secure_fw_supported", boardIs<isBrevikG6>},
    {Feature::FaPwwn, "fa_pwwn_supported", brevikFcOrFennix},
    {Feature::FwParams, "get_fw_params_supported", brevikFcOrFennix},
    {Feature::Sli4Fc, "is_sli4_fc_adapter", sli4Fc},
    {Feature::DynamicDPort, "dynamic_dport_supported", both<brevikFcOrFennix, answersDPortQuery>},
    {Feature::Trunking, "trunking_supported", reportsTrunking},
    {Feature::BeaconDuration, "beacon_duration_supported", driverHas<HLK_FEATURE_BEACON_DURATION>, kOnDemand},
    {Feature::Ras, "ras_supported", g6OrFennix},
    {Feature::TrunkingDiag, "trunking_diag_supported", always},
    {Feature::Fabl, "fabl_supported", brevikFcOrFennix},
    {Feature::CongestionParam, "congestion_param_supported",
     both<brevikFcOrFennix, driverHas<HLK_FEATURE_CONGESTION_PARAM>>, kOnDemand},
    {Feature::PersistentTopology, "persistent_topology_supported",
     both<sli4NotBrevikFcoe, driverHas<HLK_FEATURE_PERSISTENT_TOPOLOGY>>, kOnDemand},
    {Feature::LoopTopology, "loop_topology_supported", both<g6OrFennix, driverHas<HLK_FEATURE_LOOP_TOPOLOGY>>,
     kOnDemand},
    {Feature::NvmeBootFromSan, "nvmebootfromsan", both<g6OrFennix, takesNvmeBootParameters>},
};

}  // namespace

const FeatureRule* featureRuleOf(HBA_FEATURE_TAG tag) {
  const auto rule = std::ranges::find(kRules, Feature{tag}, &FeatureRule::feature);
  return rule != std::end(kRules) ? rule : nullptr;
}

bool runsTargetDriver(const HbaPort& port) {
  constexpr uint8_t kComstarDriver = 22;
  return port.m_drvType == kComstarDriver;
}

}  // namespace hbarm

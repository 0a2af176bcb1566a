// The answers to feature questions about converged functions, and about FCoE ports that only the Fibre Channel model
// knows. For those no function, port or adapter exists, so every rule must do without.
#include <hlk/driver_info.h>

#include "cna/manager/manager.h"
#include "cna/model/adapter.h"
#include "cna/model/cache_lock.h"
#include "runtime/identity/families.h"
#include "runtime/registry/feature_list.h"
#include "runtime/registry/port_queries.h"

namespace hbarm {
namespace {

using enum Feature;
using Manager = CCvnCNAMgmt;

/// A port of this PHY type has no transceiver, no 10GBase-T registers and no SR-IOV switch.
constexpr uint32_t kBackplanePhy = 19;

// What an answer may need, looked up once for a name. Each of the three pointers can be null, so
// the helpers test them before use and answer false.
struct Subject {
  Subject(Manager& manager, HBA_NAME name)
      : manager(manager),
        name(name),
        function(manager.GetCnaFunction(name)),
        port(manager.GetCnaPort(name)),
        adapter(manager.GetCnaAdapter(name)) {}

  // Works from the name alone, so it needs none of the cached objects.
  bool brevik() const { return is_Brevik_CNA(name); }
  bool vellor() const { return is_Vellor(name); }
  bool afterDravon() const { return adapter != nullptr && adapter->isAfterDravon(); }
  bool copper() const { return port != nullptr && port->copperPhy; }
  // False without a port, so a rule that requires it denies the feature there. The at() throws if
  // no PHY type was cached.
  bool ownPhy() const { return port != nullptr && port->numbers.at(RM_ATTR_PHY_TYPE) != kBackplanePhy; }
  bool device(bool (*isOfFamily)(uint32_t)) const { return function != nullptr && isOfFamily(function->DeviceID); }

  bool fcoeDriverHas(uint64_t featureBit) const {
    if (!manager.isFCoE(name)) return false;
    const HbaPort* fcPort = gMainFeatureList.GetHbaPortObject(name);
    return fcPort != nullptr && (fcPort->m_drvFeatureList & featureBit) != 0;
  }

  // Must stay the first member: members are initialised in this order, so the lock is taken before
  // the three lookups and released after the other members are gone.
  CacheLock lock;
  Manager& manager;
  HBA_NAME name;
  const CnaFunction* function;
  const CnaPort* port;
  const CnaAdapter* adapter;
};

// This list and the two after it are searched before kRules, so a rule added there for a feature
// named here would never be reached.
constexpr Feature kNever[] = {FwDownload,   QuickTest,      PostTest,    FlashLoadList, Wakeups,         AdvDiag,
                              PciLoop,      IntLoop,        CeeDownload, LoopMap,       Blade,           NvLog,
                              Temperature,  Comstar,        OemPlatform, Sabrel,        UlmarEnterprise, UlmarBlade,
                              Trosk,        Wyvell,         Nordel,      Ulmar,         CnaReboot,       CnaReserved,
                              Fec,          Nvme,           SecureFw,    FaPwwn,        FwParams,        Sli4Fc,
                              DynamicDPort, NvmeBootFromSan};

// Granted for any name, even one the manager does not know.
constexpr Feature kAlways[] = {PciRegs,     Beacon,        InfiniteTest, PatternTest, WwnMgmtDialog,
                               PortDisable, CnaFwDownload, MacLoopTest,  PhyLoopTest, ChannelManagement};

constexpr Feature kFcoeOnly[] = {Reset,  BootFromSan, ChangeWwn, TargetMap, DrvParams, EchoTest,
                                 DhChap, LunMasking,  Vport,     CeeConfig, Fcoe,      FcoeFunction};

// Turns a const member function of the manager into the plain function that a Rule holds, passing
// it just the name.
template <bool (Manager::*kProbe)(HBA_NAME) const>
bool probe(const Subject& s) {
  return (s.manager.*kProbe)(s.name);
}

bool hasFunction(const Subject& s) { return s.function != nullptr; }
bool hasCopperPhy(const Subject& s) { return s.copper(); }
bool isOnVellor(const Subject& s) { return s.vellor(); }
// RoCE functions count as NICs, which feeds both the Nic and the NicOrIscsi rules.
bool isAnyNic(const Subject& s) { return s.manager.isNIC(s.name) || s.manager.isRoCE(s.name); }

bool hasVpd(const Subject& s) {
  return s.brevik() || (s.function != nullptr && s.function->GetCNAType() == RM_CNA_TYPE_FCOE) || s.afterDravon();
}

// Brevik is settled first, as it needs no port object. On the Dravon generation a port is full
// only with iSCSI or FCoE functions: 0 + 1 passes, 0 + 0 does not. On other generations a known
// port with an adapter is enough.
bool isFullPort(const Subject& s) {
  if (s.brevik()) return true;
  if (s.port == nullptr || s.port->Adapter == nullptr) return false;
  return s.port->Adapter->asicGeneration != generation::kDravon || s.port->iscsiCount + s.port->fcoeCount > 0;
}

// The first test also turns away names without a port. After that a Quessa board must have no
// multi-channel configuration, and a Vellor board depends on CvnIsSriovSettable.
bool canSetSriov(const Subject& s) {
  if (!s.ownPhy()) return false;
  return (s.device(isQuessaBoard) && !s.manager.IsMultiChannelConfigured(s.name)) ||
         (s.device(isVellorBoard) && CvnIsSriovSettable(s.name));
}

// Vellor is left wholly to IsETSAvailable; the multi-channel condition applies to the Dravon and
// Brevik cases alone.
bool hasEts(const Subject& s) {
  if (s.vellor()) return s.manager.IsETSAvailable(s.name);
  return (s.manager.isDravon(s.name) || s.brevik()) && !s.manager.IsMultiChannelActive(s.name);
}

// The Dravon path requires an adapter object; a NIC and iSCSI combination then costs the feature
// unless the adapter is afterDravon.
bool hasFullOffload(const Subject& s) {
  if (s.brevik() || s.vellor()) return true;
  if (!s.manager.isDravon(s.name) || s.adapter == nullptr) return false;
  return s.afterDravon() || !s.manager.is_NIC_iSCSI_Combo(s.name);
}

struct Rule {
  Feature feature;
  bool (*holds)(const Subject&);
};

// The first row for a feature decides. Without a port object the rules differ: ExtLoop is granted,
// because copper() is false, while Transceiver is denied, because ownPhy() is false as well. The
// lambdas must stay captureless to convert to the plain pointer in Rule.
constexpr Rule kRules[] = {
    {ExtLoop, [](const Subject& s) { return !s.copper(); }},
    {Statistics, [](const Subject& s) { return s.manager.isFCoE(s.name) || s.copper(); }},
    {Transceiver, [](const Subject& s) { return s.ownPhy() && !s.copper(); }},
    {Vpd, hasVpd},
    {EnableBfs, [](const Subject& s) { return !s.manager.isFCoE(s.name) || s.brevik(); }},
    {BrevikCna, [](const Subject& s) { return s.brevik(); }},
    {Dravon, probe<&Manager::isDravon>},
    {Iscsi, probe<&Manager::isiSCSI>},
    {Nic, isAnyNic},
    {NicOrIscsi, [](const Subject& s) { return s.manager.isiSCSI(s.name) || isAnyNic(s); }},
    {NicFcoeCombo, probe<&Manager::is_NIC_FCoE_Combo>},
    {NicIscsiCombo, probe<&Manager::is_NIC_iSCSI_Combo>},
    {DdrDmaTest, [](const Subject& s) { return !s.brevik(); }},
    {CnaFullPort, isFullPort},
    {Melvant, [](const Subject& s) { return s.device(isMelvantBoard); }},
    {Personality, [](const Subject& s) { return !s.brevik() && hasFunction(s); }},
    {ExtFatDump, hasFunction},
    {Quessa, [](const Subject& s) { return s.device(isQuessaBoard); }},
    {BaseT, [](const Subject& s) { return s.copper() && s.ownPhy(); }},
    {MdioTest, hasCopperPhy},
    {TdrTest, hasCopperPhy},
    {CopperPhy, hasCopperPhy},
    {CoreDump, hasFunction},
    {Umc, [](const Subject& s) { return s.afterDravon() && s.manager.IsMCSupported(s.name); }},
    {UmcEnabled, probe<&Manager::IsUMCenabled>},
    {SriovEnabled, probe<&Manager::IsAdapterSRIOVEnabled>},
    {SriovSettable, canSetSriov},
    {Vellor, isOnVellor},
    {VellorManagement, isOnVellor},
    {Roce, probe<&Manager::isRoCE>},
    {Dcb, probe<&Manager::IsDCBAvailable>},
    {Ets, hasEts},
    {RoceFunction, probe<&Manager::isRoCE>},
    {CnaFullOffload, hasFullOffload},
    {Qcn, probe<&Manager::IsQCNAvailable>},
    {OemVp, probe<&Manager::IsOemVpAvailable>},
    {CnaLoopback, [](const Subject& s) { return s.adapter != nullptr && s.adapter->isLoopbackSupported(); }},
    {PortRemove, probe<&Manager::IsPortRemoveAvailable>},
    {LinkReconfig, [](const Subject& s) { return s.vellor() && s.manager.IsLinkReconfigAvailable(s.name); }},
    {Oas, [](const Subject& s) { return s.fcoeDriverHas(HLK_FEATURE_OAS); }},
    {Brelvo, [](const Subject& s) { return s.fcoeDriverHas(HLK_FEATURE_BRELVO); }},
};

bool among(std::span<const Feature> features, Feature feature) {
  return std::find(features.begin(), features.end(), feature) != features.end();
}

// The meaning of the result depends on the feature: counts are returned as plain numbers, the rest
// as kFeature codes.
uint32_t answer(const Subject& s, Feature feature) {
  switch (feature) {
    case DiagDump: return kFeatureRestricted;
    // A question with a side effect: it calls forceNextRefresh, and the answer is absent
    // regardless. Filling the feature table triggers it too if the table reaches this tag.
    case RefreshAttrs: s.manager.forceNextRefresh(); return kFeatureAbsent;
    case CnaCount: return s.manager.GetCnaCount();
    case IscsiCount: return s.manager.GetiSCSICount();
    case FcoeCount: return s.manager.GetFCoECount();
    case NicCount: return s.manager.GetNICCount();
    default: break;
  }
  if (among(kNever, feature)) return kFeatureAbsent;
  if (among(kAlways, feature)) return kFeaturePresent;
  if (among(kFcoeOnly, feature)) return s.manager.isFCoE(s.name) ? kFeaturePresent : kFeatureAbsent;
  for (const Rule& rule : kRules) {
    if (rule.feature == feature) return rule.holds(s) ? kFeaturePresent : kFeatureAbsent;
  }
  return kFeatureUnknown;
}

}  // namespace

// The status is OK even for a feature that no list or rule covers; that shows as kFeatureUnknown
// in *value. The temporary Subject, and with it the lock, lasts until the answer is stored.
RM_STATUS CCvnCNAMgmt::GetCNAFeature(HBA_NAME name, uint32_t tag, uint32_t* value) {
  *value = answer(Subject(*this, name), Feature{tag});
  return RM_STATUS_OK;
}

// One Subject serves the whole table, so its lookups are made once and the lock is held across all
// the answers. Each answer is kept in one byte, whereas GetCNAFeature gives the full 32 bits.
RM_STATUS CCvnCNAMgmt::GetCNAFeatureList(HBA_NAME name, uint32_t size, uint8_t* table) {
  const Subject subject(*this, name);
  FeatureTable answers;
  for (uint32_t tag = 0; tag < answers.size(); ++tag)
    answers[tag] = static_cast<uint8_t>(answer(subject, Feature{tag}));
  copyBytes({table, size}, answers);
  return RM_STATUS_OK;
}

}  // namespace hbarm

#include <hbarm/mal/enumerations.h>
#include <hbarm/mal/harness.h>

#include <array>
#include <cstdlib>
#include <utility>

#include "base/text.h"

namespace hbarm {
namespace {

/// One of the caller's texts, which becomes a text or a number as the test's parameter asks.
class Argument {
 public:
  Argument(const char* text) : text_(text != nullptr ? text : "") {}

  operator const char*() const { return text_; }
  operator uint32_t() const {
    return static_cast<uint32_t>(std::strtoll(text_, nullptr, startsWithIgnoringCase(text_, "0x") ? 16 : 10));
  }

 private:
  const char* text_;
};

using Arguments = std::array<Argument, 6>;

template <class... Parameters>
constexpr auto positionsOf(RM_STATUS (* /*test*/)(Parameters...)) {
  return std::index_sequence_for<Parameters...>();
}

template <auto kTest, size_t... kPositions>
RM_STATUS runOn([[maybe_unused]] const Arguments& arguments, std::index_sequence<kPositions...> /*positions*/) {
  return kTest(arguments[kPositions]...);
}

/// With as many of the arguments as it takes.
template <auto kTest>
RM_STATUS run(const Arguments& arguments) {
  return runOn<kTest>(arguments, positionsOf(kTest));
}

/// With the first argument and a selector that the code stands for.
template <auto kTest, uint32_t kSelector>
RM_STATUS runWith(const Arguments& arguments) {
  return kTest(arguments[0], kSelector);
}

struct Test {
  uint32_t code;
  RM_STATUS (*run)(const Arguments& arguments);
};

constexpr Test kTests[] = {
    {1, run<MALTST_EnumerateMelvants>},
    {2, runWith<MALTST_EnumerateHba, MAL_GID_PortDiscoveryAndConfiguration>},
    {3, runWith<MALTST_EnumerateHba, MAL_GID_NicPhysicalHBA>},
    {4, runWith<MALTST_EnumerateHba, MAL_GID_iSCSIPhysicalHBA>},
    {5, runWith<MALTST_EnumerateHba, MAL_GID_iSCSILogicalHBA>},
    {6, run<MALTST_EnumerateTargets>},
    {7, run<MALTST_EnumerateSendTargetPortals>},
    {8, runWith<MALTST_EnumerateTargetSubGroup, MAL_TARGET_SESSIONS>},
    {9, runWith<MALTST_EnumerateTargetSubGroup, MAL_TARGET_PORTALS>},
    {10, runWith<MALTST_EnumerateTargetSubGroup, MAL_TARGET_LUNS>},
    {11, run<MALTST_EnumerateExtFatModules>},
    {12, run<MALTST_EnumerateChannels>},
    {20, run<MALTST_GetMelvantProp>},
    {21, run<MALTST_GetEventLog>},
    {22, run<MALTST_ClearEventLog>},
    {23, run<MALTST_DownloadFW>},
    {24, run<MALTST_GetFatData>},
    {25, run<MALTST_ClearFatData>},
    {26, run<MALTST_EnterLoopbackMode>},
    {27, run<MALTST_ExitLoopbackMode>},
    {30, run<MALTST_GetPortPhyProp>},
    {31, run<MALTST_SetPortPhyProp>},
    {32, run<MALTST_GetiSCSIPhyProp>},
    {33, run<MALTST_SetiSCSIPhyProp>},
    {34, run<MALTST_GetNicPhyProp>},
    {35, run<MALTST_SetNicPhyProp>},
    {36, run<MALTST_GetTcpIpConfig>},
    {37, run<MALTST_SetTcpIpConfig>},
    {38, run<MALTST_GetiSCSINicConfig>},
    {40, run<MALTST_GetiSCSILogProp>},
    {41, run<MALTST_SetiSCSILogProp>},
    {42, run<MALTST_SetiSCSILoginOpt>},
    {43, run<MALTST_SetiSCSIAuthOpt>},
    {44, run<MALTST_GetiSCSIStats>},
    {45, run<MALTST_GetSTP>},
    {46, run<MALTST_AddSTP>},
    {47, run<MALTST_DelSTP>},
    {50, run<MALTST_GetSTPProp>},
    {51, run<MALTST_SetSTPLoginOpt>},
    {52, run<MALTST_SetSTPAuthOpt>},
    {60, run<MALTST_AddTarget>},
    {61, run<MALTST_DelTarget>},
    {62, run<MALTST_RefreshTargets>},
    {63, run<MALTST_DiscoverTargets>},
    {70, run<MALTST_GetTargetProp>},
    {71, run<MALTST_SetTargetProp>},
    {72, run<MALTST_SetTargetLoginOpt>},
    {73, run<MALTST_SetTargetAuthOpt>},
    {74, run<MALTST_TargetLogin>},
    {75, run<MALTST_TargetLogout>},
    {76, run<MALTST_RescanLuns>},
    {80, run<MALTST_GetSessionProp>},
    {81, run<MALTST_GetLunProp>},
    {82, run<MALTST_SetiSCSIBoot>},
    {100, run<MALTST_GetLldpProp>},
    {101, run<MALTST_SetLldpProp>},
    {102, run<MALTST_GetDcbxProp>},
    {103, run<MALTST_SetDcbxProp>},
    {104, run<MALTST_GetPfcProp>},
    {105, run<MALTST_SetPfcProp>},
    {106, run<MALTST_GetPGProp>},
    {107, run<MALTST_SetPGProp>},
    {108, run<MALTST_SetPGPriorities>},
    {109, run<MALTST_SetPGBandwidths>},
    {110, run<MALTST_GetAppTlvControlBits>},
    {111, run<MALTST_SetAppTlvControlBit>},
    {112, run<MALTST_GetAppTlv>},
    {113, run<MALTST_AddAppTlv>},
    {114, run<MALTST_DelAppTlv>},
    {210, run<MALTST_GetAdapterPersonalityInfo>},
    {211, run<MALTST_ChangeAdapterPersonality>},
    {335, run<MALTST_EraseConfiguration>},
    {371, run<MALTST_Ping>},
    {381, run<MALTST_GetiSNSProperties>},
    {382, run<MALTST_AddiSNSServer>},
    {383, run<MALTST_DeliSNSServer>},
    {384, run<MALTST_SetiSNSState>},
    {385, run<MALTST_DiscoveriSNSServers>},
    {391, run<MALTST_GetArpTable>},
    {392, run<MALTST_AddArpTableEntry>},
    {393, run<MALTST_DelArpTableEntry>},
    {394, run<MALTST_GetRouteTable>},
    {395, run<MALTST_AddRouteTableEntry>},
    {396, run<MALTST_DelRouteTableEntry>},
    {400, run<MALTST_GetExtFatData>},
    {401, run<MALTST_SetExtFatModule>},
    {402, run<MALTST_EnableLoggingAllModules>},
    {403, run<MALTST_DisableLoggingAllModules>},
    {404, run<MALTST_SetDefaultLoggingConfig>},
    {405, run<MALTST_RetrieveArmLog>},
    {409, run<MALTST_RetrieveCoreDump>},
    {410, run<MALTST_10GBaseT_GetAttributes>},
    {411, run<MALTST_10GBaseT_GetStatistics>},
    {412, run<MALTST_10GBaseT_GetSelfTestResult>},
    {413, run<MALTST_10GBaseT_GetTDRTestResult>},
    {414, run<MALTST_10GBaseT_SetCableNVP>},
    {415, run<MALTST_10GBaseT_RunMDIOSelfTest>},
    {416, run<MALTST_10GBaseT_RunTDRTest>},
    {420, run<MALTST_CM_GetChannelMgmtCnaInfo>},
    {421, run<MALTST_CM_GetChannelMgmtChannelInfo>},
    {422, run<MALTST_CM_GetChannelMgmtPortInfo>},
    {423, run<MALTST_CM_SetChannelMgmtCnaInfo>},
    {424, run<MALTST_CM_SetChannelMgmtChannelInfo>},
    {430, run<MALTST_SetMaxFunctionNumber>},
};

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_MalTest(uint32_t /*board*/, uint32_t code, const char* a1, const char* a2, const char* a3, const char* a4,
                      const char* a5, const char* a6) {
  for (const Test& test : kTests) {
    if (test.code == code) return test.run({a1, a2, a3, a4, a5, a6});
  }
  return RM_STATUS_ERROR_ARG;
}

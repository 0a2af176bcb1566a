#include <hbarm/mal/base_t.h>

#include "mal/client/action.h"

using namespace hbarm::mal;

namespace {

Node phyOf(MAL_TAG port) { return Node(port).object("BaseT10G"); }

}  // namespace

RM_STATUS MAL_10GBaseT_GetAttributes(MAL_TAG port, MAL_10GBASET_ATTRIBUTES* attributes) {
  const Node phy =
      phyOf(port)
          .ints({MAL_FIELD(attributes, TimeSinceLinkHigh), MAL_FIELD(attributes, TimeSinceLinkLow),
                 MAL_FIELD(attributes, AverageMSEPairA), MAL_FIELD(attributes, AverageMSEPairB),
                 MAL_FIELD(attributes, AverageMSEPairC), MAL_FIELD(attributes, AverageMSEPairD),
                 MAL_FIELD(attributes, LDPCFrameHigh), MAL_FIELD(attributes, LDPCFrameLow),
                 MAL_FIELD(attributes, PHYCRC8High), MAL_FIELD(attributes, PHYCRC8Low),
                 MAL_FIELD(attributes, Temperature)})
          .hexes({MAL_ROW("10GBaseTDiagStatus", attributes->DiagStatus), MAL_FIELD(attributes, PairASNR),
                  MAL_FIELD(attributes, PairBSNR), MAL_FIELD(attributes, PairCSNR), MAL_FIELD(attributes, PairDSNR)});
  phy.ints({MAL_ROW("NVPValue", attributes->CableNVP)}).ignore();
  return phy.ints({MAL_ROW("PhyLinkDownReason", attributes->LinkDownReason)}).status();
}

RM_STATUS MAL_10GBaseT_GetStatistics(MAL_TAG port, MAL_10GBASET_STATISTICS* statistics) {
  const Node phy = phyOf(port);
  phy.ints64({MAL_FIELD(statistics, PHYFrameCounter)}).ignore();
  return phy
      .ints({MAL_FIELD(statistics, MDIPLLEventCounter), MAL_ROW("10GEMIEventCounter", statistics->EMI10GEventCounter)})
      .status();
}

RM_STATUS MAL_10GBaseT_ClearCounters(MAL_TAG port) {
  uint32_t supported = MAL_UNKNOWN;
  const Node phy = phyOf(port).flags({MAL_ROW("IsClearCountersSupported", supported)});
  return Action(phy.require(supported != MAL_OFF, RM_STATUS_ERROR_UNSUPPORTED_BY_FIRMWARE), "ClearCounters").run();
}

RM_STATUS MAL_10GBaseT_SelfTest(MAL_TAG port) { return Action(phyOf(port), "SelfTest").run({}, traceReason); }

RM_STATUS MAL_10GBaseT_GetSelfTestResult(MAL_TAG port, uint32_t* result) {
  return phyOf(port).ints({MAL_ROW("SelfTestResult", *result)}).status();
}

RM_STATUS MAL_10GBaseT_SetCableNVP(MAL_TAG port, uint32_t nvp) {
  return phyOf(port).write("NVPValue", decimal(nvp)).status();
}

RM_STATUS MAL_10GBaseT_RunTDR(MAL_TAG port) { return Action(phyOf(port), "RunTDR").run({}, traceReason); }

RM_STATUS MAL_10GBaseT_GetTDRResult(MAL_TAG port, MAL_TDR_RESULT* result) {
  return phyOf(port)
      .ints({MAL_FIELD(result, PairAResult), MAL_FIELD(result, PairBResult), MAL_FIELD(result, PairCResult),
             MAL_FIELD(result, PairDResult), MAL_FIELD(result, PairALengthEstimation),
             MAL_FIELD(result, PairBLengthEstimation), MAL_FIELD(result, PairCLengthEstimation),
             MAL_FIELD(result, PairDLengthEstimation), MAL_FIELD(result, NVPUsed)})
      .status();
}

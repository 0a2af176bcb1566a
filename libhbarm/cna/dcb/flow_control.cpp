// Priority flow control and congestion notification.
#include "cna/dcb/steps.h"

namespace hbarm {

using namespace dcb;

namespace {

RM_CNA_QCN_SETTING qcnView(const MAL_QCN_PROPERTIES& qcn, uint8_t which) {
  RM_CNA_QCN_SETTING view{.mark = RM_CNA_QCN_SETTING_MARK};
  const auto takeNegotiated = [&view](const auto& side) {
    view.Error = side.Error;
    view.CNPVBitMap = side.CNPVBitMap;
    view.ReadyBitMap = side.ReadyBitMap;
  };
  if (which == RM_DCB_CONFIGURED) {
    copyFlags(view, qcn.Admin);
    view.CNPVBitMap = qcn.Admin.CNPVBitMap;
  } else if (which == RM_DCB_PEER) {
    copyFlags(view, qcn.Peer);
    takeNegotiated(qcn.Peer);
  } else {
    view.Enabled = qcn.Oper.OperationalMode;
    view.Synced = qcn.Oper.Synced;
    takeNegotiated(qcn.Oper);
  }
  return view;
}

}  // namespace

RM_STATUS CVN_CNA_GetPFC(HBA_NAME name, RM_CNA_PFC* pfc, uint8_t which) {
  return onPort(name, pfc, [&](MAL_TAG port) {
    MAL_PFC_PROPERTIES read;
    if (const RM_STATUS status = tracedRead(port, MAL_GetPfcProperties, read, printMALPFC, "Get PFC")) return status;
    *pfc = {};
    if (which == RM_DCB_CONFIGURED) {
      pfc->PriorityBitMap = read.Admin.PriorityBitMap;
      copyFlags(*pfc, read.Admin);
    } else if (which == RM_DCB_OPERATIONAL) {
      pfc->PriorityBitMap = read.Oper.PriorityBitMap;
      copyOperationalFlags(*pfc, read.Oper);
    } else {
      return RM_STATUS_ERROR_ARG;
    }
    return RM_STATUS_OK;
  });
}

RM_STATUS CVN_CNA_SetPFC(HBA_NAME name, const RM_CNA_PFC* pfc) {
  return onPort(name, pfc, [&](MAL_TAG port) {
    MAL_PFC_PROPERTIES wanted{};
    setFlags(wanted.Admin, pfc->Enabled);
    wanted.Admin.PriorityBitMap = pfc->PriorityBitMap;
    return tracedWrite(port, MAL_SetPfcProperties, wanted, printMALPFC, "Set PFC");
  });
}

RM_STATUS CVN_CNA_GetQCNSetting(HBA_NAME name, RM_CNA_QCN_SETTING* setting, uint8_t which) {
  if (setting != nullptr && which > RM_DCB_PEER) return RM_STATUS_ERROR_INVALID_VALUE;
  return onPort(name, setting, [&](MAL_TAG port) {
    MAL_QCN_PROPERTIES read{};
    const RM_STATUS status = MAL_GetQCNProperties(port, &read);
    if (status == RM_STATUS_OK) *setting = qcnView(read, which);
    return status;
  });
}

RM_STATUS CVN_CNA_SetQCNSetting(HBA_NAME name, const RM_CNA_QCN_SETTING* setting) {
  return onPort(name, setting, [&](MAL_TAG port) {
    MAL_QCN_PROPERTIES wanted{};
    copyFlags(wanted.Admin, *setting);
    return tracedWrite(port, MAL_SetQCNProperties, wanted, printMALQCN, "Set QCN Setting");
  });
}

}  // namespace hbarm

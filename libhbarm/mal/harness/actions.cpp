// The tests that hand their arguments to a MAL_ call as they are.
#include <hbarm/mal/base_t.h>
#include <hbarm/mal/controller.h>
#include <hbarm/mal/dcb.h>
#include <hbarm/mal/extended_fat.h>
#include <hbarm/mal/harness.h>
#include <hbarm/mal/iscsi_discovery.h>
#include <hbarm/mal/iscsi_network.h>
#include <hbarm/mal/iscsi_targets.h>
#include <hbarm/mal/profiles.h>

RM_STATUS MALTST_ClearEventLog(MAL_TAG controller) { return MAL_ClearEventLog(controller); }

RM_STATUS MALTST_DownloadFW(MAL_TAG controller, const char* file) { return MAL_UpgradeFlash(controller, file); }

RM_STATUS MALTST_GetFatData(MAL_TAG controller, const char* file) { return MAL_GetFatData(controller, file); }

RM_STATUS MALTST_ClearFatData(MAL_TAG controller) { return MAL_ClearFatData(controller); }

RM_STATUS MALTST_EnterLoopbackMode(MAL_TAG controller, uint32_t firstPort, uint32_t secondPort, uint32_t kind) {
  return MAL_EnterLoopbackMode(controller, firstPort, secondPort, kind);
}

RM_STATUS MALTST_ExitLoopbackMode(MAL_TAG controller, uint32_t firstPort, uint32_t secondPort) {
  return MAL_ExitLoopbackMode(controller, firstPort, secondPort);
}

RM_STATUS MALTST_EraseConfiguration(MAL_TAG node) { return MAL_EraseConfiguration(node); }

RM_STATUS MALTST_SetMaxFunctionNumber(MAL_TAG controller, uint32_t count) {
  return MAL_SetMaxFunctionNumber(controller, count);
}

RM_STATUS MALTST_DelArpTableEntry(MAL_TAG function, MAL_TAG entryTag) {
  return MAL_DeleteArpTableEntry(function, entryTag);
}

RM_STATUS MALTST_DelRouteTableEntry(MAL_TAG function, MAL_TAG entryTag) {
  return MAL_DeleteRouteTableEntry(function, entryTag);
}

RM_STATUS MALTST_DelSTP(MAL_TAG function, MAL_TAG portal) { return MAL_DelSendTargetPortal(function, portal); }

RM_STATUS MALTST_DeliSNSServer(MAL_TAG function, MAL_TAG server) { return MAL_DeleteiSNSServer(function, server); }

RM_STATUS MALTST_SetiSNSState(MAL_TAG function, uint32_t state) { return MAL_SetiSNSState(function, state); }

RM_STATUS MALTST_DiscoveriSNSServers(MAL_TAG function) { return MAL_DiscoveriSNSServers(function); }

RM_STATUS MALTST_DelTarget(MAL_TAG function, MAL_TAG target) { return MAL_DelTarget(function, target); }

RM_STATUS MALTST_RefreshTargets(MAL_TAG function) { return MAL_RefreshTargets(function); }

RM_STATUS MALTST_DiscoverTargets(MAL_TAG node) { return MAL_DiscoverTargets(node); }

RM_STATUS MALTST_TargetLogout(MAL_TAG target, MAL_TAG session) { return MAL_TargetLogout(target, session); }

RM_STATUS MALTST_RescanLuns(MAL_TAG node) { return MAL_RescanLuns(node); }

RM_STATUS MALTST_SetiSCSIBoot(MAL_TAG session, uint32_t boot) { return MAL_SetSession_iSCSIBoot(session, boot); }

RM_STATUS MALTST_DelAppTlv(MAL_TAG port) { return MAL_DelAppTlv(port); }

RM_STATUS MALTST_EnableLoggingAllModules(MAL_TAG controller, uint32_t level, uint32_t selector1, uint32_t selector2,
                                         uint32_t selector3, uint32_t selector4) {
  return MAL_EnableLoggingOnAllModules(controller, level, selector1, selector2, selector3, selector4);
}

RM_STATUS MALTST_DisableLoggingAllModules(MAL_TAG controller, uint32_t selector1, uint32_t selector2,
                                          uint32_t selector3, uint32_t selector4) {
  return MAL_DisableLoggingOnAllModules(controller, selector1, selector2, selector3, selector4);
}

RM_STATUS MALTST_SetDefaultLoggingConfig(MAL_TAG controller) { return MAL_SetDefaultLoggingConfig(controller); }

RM_STATUS MALTST_RetrieveArmLog(MAL_TAG controller, const char* file, const char* snapshotMode) {
  return MAL_RetrieveArmLog(controller, file, snapshotMode);
}

RM_STATUS MALTST_RetrieveCoreDump(MAL_TAG controller, const char* file, const char* options) {
  return MAL_RetrieveCoreDump(controller, file, options);
}

RM_STATUS MALTST_10GBaseT_SetCableNVP(MAL_TAG port, uint32_t nvp) { return MAL_10GBaseT_SetCableNVP(port, nvp); }

RM_STATUS MALTST_10GBaseT_RunMDIOSelfTest(MAL_TAG port) { return MAL_10GBaseT_SelfTest(port); }

RM_STATUS MALTST_10GBaseT_RunTDRTest(MAL_TAG port) { return MAL_10GBaseT_RunTDR(port); }

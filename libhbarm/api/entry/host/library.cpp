#include <hbarm/library.h>

#include "api/entry/frame.h"
#include "config/wwn/manager.h"
#include "diag/queue/manager.h"
#include "runtime/host/privilege.h"
#include "runtime/settings/host_settings.h"
#include "runtime/settings/ini_file.h"
#include "runtime/settings/repository.h"

uint32_t gTransactionId = 1;

namespace hbarm {
namespace {

int32_t gLglobalUseCount;

/// The HBA API refuses a second load, and freeing it would take it away from the agent, which may use it too.
bool loadHbaApi() {
  static bool loaded = false;
  if (!loaded) loaded = HBA_LoadLibrary() != HBA_STATUS_ERROR;
  return loaded;
}

void learnByteOrder(uint32_t boardCount) {
  if (boardCount == 0 || (adapters[0].flags & HLK_BRD_FLAG_SWAPPED_BYTE_ORDER) != 0) {
    gHostEndian = 0;
  } else if ((adapters[0].flags & HLK_BRD_FLAG_ADAPTER_BYTE_ORDER) != 0) {
    gHostEndian = 1;
  }
}

/// Goes on past a failure, so that whatever can work does.
RM_STATUS startUp() {
  RM_STATUS status = RM_STATUS_OK;
  if (!loadHbaApi()) {
    rm_printf("\nLRM_InitLib: Error loading HbaApi");
    status = RM_STATUS_ERROR;
  }

  const uint32_t boardCount = InitDiagEnv(adapters);
  learnByteOrder(boardCount);
  CvnInitBoardMap(boardCount);

  setOptionDefaults();
  if (OpenIniFile() == 1) ProcessIniFile();
  OpenLogFile();
  rm_fprintf(LogFp, " (VaDiz.DLL)");

  if (createHbaSemaphore(kClientMode) != RM_STATUS_OK) {
    rm_printf("\nLRM_InitLib: Error creating semaphores.");
    status = RM_STATUS_ERROR;
  }
  gTransactionId = 1;
  return status;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS LRM_InitLib() try {
  if (!IsPrivilegedUser()) return RM_STATUS_ERROR_NOT_PRIVILEGED;
  // Without a repository nothing is set up, so the call does not count and the next one starts afresh.
  if (gLglobalUseCount == 0 && getRepository(clientRepository) != RM_STATUS_OK) {
    rm_printf("\nLRM_InitLib: Error calling getRepository");
    return RM_STATUS_ERROR;
  }
  return gLglobalUseCount++ == 0 ? startUp() : RM_STATUS_OK;
} catch (const std::exception&) {
  return RM_STATUS_ERROR;
}

RM_STATUS LRM_ExitLib() {
  if (gLglobalUseCount > 0 && --gLglobalUseCount == 0) {
    // The workers use the locks and the map.
    gMainDiagnostic.stopWorkers();
    gMainWWNMgmt.stopWorkers();
    closeHbaSemaphore();
    CvnResetBoardMap();
  }
  return RM_STATUS_OK;
}

RM_STATUS LRM_GetBoardNumber(HBA_NAME wwpn, uint32_t* board) {
  return withBoard(wwpn, [board](uint32_t found) {
    *board = found;
    return RM_STATUS_OK;
  });
}

// Flash upgrade, erasing configuration, and the firmware's command line.
#include <hbarm/mal/controller.h>

#include "mal/client/action.h"

using namespace hbarm;
using namespace hbarm::mal;

RM_STATUS MAL_UpgradeFlash(MAL_TAG controller, const char* fileName) {
  const Action upgrade(Node(controller), "UpgradeFlashROM");
  if (!upgrade) return upgrade.status();
  const auto [status, code] = upgrade.runWithStatus({fileName});
  if (status == RM_STATUS_OK && code == Action::Outcome::kUnreadable) return RM_STATUS_ERROR_ACTION_NEEDS_REBOOT;
  return codeUnlessBusy(code, status);
}

RM_STATUS MAL_ResetFactoryDefaults(MAL_TAG controller) {
  const auto [status, code] = Action(Node(controller), "ResetFactoryDefaults").runWithStatus({kNotGiven});
  return status == RM_STATUS_OK || code == Action::Outcome::kUnreadable ? status : codeUnlessBusy(code, status);
}

RM_STATUS MAL_Run_FwCli(MAL_TAG controller, const char* first, const char* second) {
  if (textOrEmpty(first).empty() || textOrEmpty(second).empty()) return RM_STATUS_ERROR_ARG;
  return Action(Node(controller), "RetrieveFwCliData").runRaw({second, first});
}

RM_STATUS MAL_EraseConfig(MAL_TAG node, const char* action, int8_t value) {
  constexpr StatusMap kResults{
      {{RM_STATUS_OK, RM_STATUS_OK}, {RM_STATUS_ERROR_ACTION_NEEDS_REBOOT, RM_STATUS_ERROR_REBOOT_REQUIRED}},
      RM_STATUS_ERROR_MAL};
  const char parameter[]{static_cast<char>(value), '\0'};
  return kResults(Action(Node(node), action).runWithStatus({parameter}).status);
}

RM_STATUS MAL_EraseConfiguration(MAL_TAG node) { return Action(Node(node), "EraseConfiguration").run({kWordNotGiven}); }

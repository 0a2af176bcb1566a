// The poller that takes one core dump of each converged controller that dies.
#include <hbarm/converged_dumps.h>
#include <hbarm/mal/controller.h>
#include <hbarm/mal/enumerations.h>

#include <atomic>
#include <csignal>

#include "mal/client/node.h"
#include "runtime/log.h"
#include "runtime/pause.h"

using namespace hbarm;

namespace {

constexpr uint32_t kPollInterval = 60 * kSecond;

/// Never cleared: whoever stopped the poller may still be dumping.
std::atomic<uint32_t> g_bStopAutoDumpFlag = 0;
static_assert(decltype(g_bStopAutoDumpFlag)::is_always_lock_free);

/// It may interrupt a thread that holds the log, so the poller writes the line for it.
void autoDumpSignalHandler(int /*signal*/) { g_bStopAutoDumpFlag = 1; }

bool catchStopSignal() {
  struct sigaction action {};
  action.sa_handler = autoDumpSignalHandler;
  action.sa_flags = SA_RESTART;
  return sigaction(SIGUSR2, &action, nullptr) == 0;
}

/// A controller that is being reset reads as dead for a moment, so one such answer only makes it a suspect.
enum class Health : uint8_t { Alive, Suspect, Dumped };

Health poll(MAL_TAG controller, uint32_t index, Health health) {
  const uint32_t alive = MAL_isControllerAlive(controller);
  traceLine(LogBit::Dumps, "Dump_QZAutoDump: Melvant Idx=%d, bIsControllerAlive=%d", index, alive);
  if (health == Health::Dumped) {
    traceLine(LogBit::Dumps, "  bQzDumped=T, skipping");
    return health;
  }
  if (alive != 0) {
    traceLine(LogBit::Dumps, "  bIsControllerAlive=T, skipping");
    return Health::Alive;
  }
  if (health == Health::Alive) {
    traceLine(LogBit::Dumps, "  bIsControllerAlive=F, marking it dead");
    return Health::Suspect;
  }
  traceLine(LogBit::Dumps, "  Starting QZ Auto Core Dump");
  Dump_RetrieveCoreDump(controller, "");
  traceLine(LogBit::Dumps, "  Finished QZ Auto Core Dump");
  return Health::Dumped;
}

}  // namespace

void Dump_QZAutoDump() {
  mal::TagList controllers;
  const RM_STATUS status = MAL_EnumerateMelvants(&controllers.count, controllers.list);
  traceLine(LogBit::Dumps, "Dump_QZAutoDump: MAL_EnumerateMelvants: malStatus=%d", status);
  if (status == RM_STATUS_OK) traceText(LogBit::Dumps, ", nQzCount=%d", controllers.count);
  if (status != RM_STATUS_OK || controllers.count == 0) {
    LogMessage(LogFp, "Dump_QZAutoDump: MAL_EnumerateMelvants returned 0 QZs. Exiting.");
    return;
  }
  LogMessage(LogFp, catchStopSignal() ? "Dump_QZAutoDump: Registered autoDumpSignalHandler"
                                      : "Dump_QZAutoDump: Can't catch SIGUSR2");

  std::array<Health, MAL_MAX_INSTANCES> health{};
  for (cvn_usleep(kPollInterval); g_bStopAutoDumpFlag == 0; cvn_usleep(kPollInterval)) {
    for (uint32_t i = 0; i < controllers.first().size(); ++i) health[i] = poll(controllers.list[i], i, health[i]);
  }
  LogMessage(LogFp, "autoDumpSignal SIGUSR2 Caught!!\n");
  LogMessage(LogFp, "Dump_QZAutoDump: auto-dump thread terminated.");
}

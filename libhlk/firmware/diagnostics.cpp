#include <hlk/diagnostics.h>
#include <hlk/discovery.h>

#include <array>

#include "base/status_map.h"
#include "driver_info.h"
#include "transport/driver_call.h"

namespace hlk {
namespace {

constexpr StatusMap kModeResults{{{kDriverNoResponse, HLK_LOOPBACK_TIMEOUT}}, /*otherwise=*/HLK_ERROR};

uint32_t enterLoopback(uint32_t board, uint32_t linkSpeed, uint32_t mode, uint32_t timeout, Site site = Site()) {
  constexpr uint32_t kDriverCodes[] = {0, 1, 4};
  if (mode >= std::size(kDriverCodes)) return HLK_LOOPBACK_BAD_MODE;

  DriverCall call(board, TMFC_MGMT_LOOPBACK_MODE, site);
  call.header.extra = kDriverCodes[mode];
  call.header.option = timeout;
  return call.invoke(linkSpeed) ? HLK_OK : kModeResults(call.driverStatus());
}

uint32_t hlk_EndLoopback(uint32_t board) { return DriverCall(board, TMFC_MGMT_LIP).invoke() ? HLK_OK : HLK_ERROR; }

uint32_t hlk_EndLoopback_sli4(uint32_t board) {
  constexpr uint32_t kTimeoutSeconds = 15;
  DriverCall call(board, TMFC_MGMT_DIAG_MODE_END);
  call.header.option = kTimeoutSeconds;
  return call.invoke() ? HLK_OK : kModeResults(call.driverStatus());
}

}  // namespace
}  // namespace hlk

using namespace hlk;

uint32_t HLK_ConfigLoopback(uint32_t board, uint32_t mode, uint32_t timeout) {
  if (mode == HLK_LOOPBACK_NONE) return HLK_LOOPBACK_BAD_MODE;
  return enterLoopback(board, HLK_LOOPBACK_ANY_SPEED, mode, timeout);
}

uint32_t HLK_ConfigLoopbackV2(uint32_t board, uint32_t linkSpeed, uint32_t mode, uint32_t timeout) {
  if (linkSpeed == HLK_LOOPBACK_ANY_SPEED) return HLK_ConfigLoopback(board, mode, timeout);
  return enterLoopback(board, linkSpeed, mode, timeout);
}

uint32_t HLK_RunLoopbackTest(uint32_t board, const HLK_LOOPBACK* test) {
  constexpr StatusMap kResults{{{kDriverNoConnection, HLK_LOOPBACK_NO_LINK}, {kDriverBusy, HLK_LOOPBACK_BUSY}},
                               /*otherwise=*/HLK_ERROR};
  if (test->bufSize > HLK_MAX_LOOPBACK_BYTES) return HLK_ERROR;
  Buffer sent(HLK_MAX_LOOPBACK_BYTES);
  Buffer received(HLK_MAX_LOOPBACK_BYTES);
  if (!sent || !received) return HLK_NO_MEMORY;

  copyBytes(sent, bytesAt(test->transmit, test->bufSize));
  DriverCall call(board, TMFC_MGMT_LOOPBACK_TEST);
  call.header.length = test->bufSize;
  if (!call.invoke(sent, received)) return kResults(call.driverStatus());
  copyBytes(mutableBytesAt(test->receive, test->bufSize), received);
  return HLK_OK;
}

uint32_t HLK_EndLoopback(uint32_t board) {
  const auto level = sliLevelOf(board);
  if (!level) return HLK_ERROR;
  return *level < HLK_SLI_4 ? hlk_EndLoopback(board) : hlk_EndLoopback_sli4(board);
}

uint32_t HLK_SetDumpEnv(uint32_t board, uint32_t code) {
  // The driver has two further states for a port that was taken offline at once.
  constexpr StatusMap kStates{{4, DDI_OFFDI}, {DDI_OFFDI_NOW, DDI_OFFDI}};

  const auto level = sliLevelOf(board);
  if (!level) return HLK_ERROR;
  if (code == DDI_FORCE_DUMP) return DriverCall(board, TMFC_MGMT_INDUCE_DUMP).invoke() ? DDI_FORCE_DUMP : DDI_FAILED;
  if (*level >= HLK_SLI_4 || code > DDI_FORCE_DUMP) return DDI_FAILED;
  return kStates(SetBrdEnv(board, code == DDI_OFFDI ? DDI_OFFDI_NOW : code));
}

uint32_t HLK_GetDriverDumpRegion(uint32_t board, uint32_t region, void* buffer, uint32_t* length) {
  constexpr StatusMap kResults{{{kDriverNotPossible, HLK_NOT_SUPPORTED},
                                {kDriverNoMemory, HLK_DUMP_REGION_TOO_LONG},
                                {kDriverNoSuchPort, HLK_DUMP_REGION_UNKNOWN}},
                               /*otherwise=*/HLK_ERROR};
  if (const uint32_t status = requireOlderBoard(board); status != HLK_OK) return status;

  const uint32_t capacity = *length;
  std::array<uint8_t, 16> reply{};
  DriverCall call(board, TMFC_MGMT_GET_DUMPREGION);
  call.header.length = capacity;
  call.header.subcommand = region;
  const bool answered = call.invoke(reply);
  *length = call.header.replyLength;
  if (!answered) return kResults(call.driverStatus());
  copyBytes(mutableBytesAt(buffer, std::min(capacity, *length)), reply);
  return HLK_OK;
}

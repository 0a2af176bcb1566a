#include "adapter/mailbox/board_control.h"

#include <hbarm/status.h>
#include <hlk/discovery.h>
#include <hlk/raw_access.h>
#include <hlk/status.h>

#include <array>
#include <optional>

#include "base/scope_exit.h"
#include "runtime/pause.h"

namespace hbarm {
namespace {

constexpr int kStatusPolls = 500;

/// Whether the bit came up in time; none when the register cannot be read.
std::optional<bool> pollHostStatus(uint32_t board, uint32_t bit) {
  for (int poll = 0; poll < kStatusPolls; ++poll) {
    uint32_t value = 0;
    if (ReadCtlReg(board, &value, kHostStatusRegister) != HLK_OK) return std::nullopt;
    if ((value & bit) != 0) return true;
  }
  return false;
}

uint32_t unlessPostFailed(uint32_t board, uint32_t state) {
  const uint32_t post = CheckPostStatus(board);
  return post != 0 ? post : state;
}

}  // namespace

uint32_t GetAdapterState(uint32_t board) {
  const auto takesMailboxes = pollHostStatus(board, HS_MBRDY);
  if (!takesMailboxes) return RM_RAW_READ_REGISTER;
  if (!*takesMailboxes) return unlessPostFailed(board, kAdapterNotReady);

  const auto runsFirmware = pollHostStatus(board, HS_FFRDY);
  if (!runsFirmware) return RM_RAW_READ_REGISTER;
  return unlessPostFailed(board, *runsFirmware ? kAdapterReady : kAdapterMailboxOnly);
}

uint32_t CheckPostStatus(uint32_t board) {
  constexpr uint32_t kPostResultAddress = 0xA4;
  // This one test reports two kinds of failure, which its detail byte tells apart.
  constexpr uint8_t kTwofoldTest = '2';
  struct {
    uint8_t test, detail, unused, failed;
  } post{};
  if (ReadMem(board, &post, kPostResultAddress, sizeof post) != HLK_OK) return RM_RAW_READ_MEMORY;
  if (post.failed == 0) return 0;
  if (post.test == kTwofoldTest) return RM_RAW_POST_FAILED | (post.detail == 2 ? 8 : 7);
  return RM_RAW_POST_FAILED | post.test;
}

uint32_t SetPolledMode(uint32_t board) {
  struct Write {
    uint32_t controlRegister;
    uint32_t value;
  };
  constexpr Write kWrites[] = {{12, 0}, {0, 0xFFFFFFFF}, {20, 0xFFFF}};

  SetBrdEnv(board, DDI_OFFDI);
  const ScopeExit backOnline([board] { setOnline(board); });
  for (Write write : kWrites) {
    if (WriteCtlReg(board, &write.value, write.controlRegister) != HLK_OK) return RM_RAW_WRITE_REGISTER;
  }
  return 0;
}

uint32_t Restart(uint32_t board) {
  SetBrdEnv(board, DDI_OFFDI);
  setOnline(board);
  return 0;
}

uint32_t AutomaticRestart(uint32_t board) {
  SetBrdEnv(board, DDI_OFFDI);
  GetAdapterState(board);
  return 0;
}

uint32_t InitializeTarvin(uint32_t board) {
  SetBrdEnv(board, DDI_OFFDI);
  cvn_usleep(2 * kMillisecond);
  return 0;
}

void setOnline(uint32_t board) { SetBrdEnv(board, DDI_ONDI); }

}  // namespace hbarm

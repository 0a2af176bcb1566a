/*
 * Queries and changes a board's state through one driver callback, whose subcommand says what is
 * wanted. SetBrdEnv turns the caller's mode into a request, sends it and keeps the driver's answer
 * in hlk_state. A later offline request compares that entry with the board's real state to tell
 * whether the board was already known to be offline here.
 */
#include <hlk/discovery.h>
#include <unistd.h>

#include <optional>

#include "boards.h"
#include "transport/driver_call.h"

namespace hlk {
namespace {

enum class StateRequest : uint32_t { Query = 16, Online = 17, Offline = 18, WarmStart = 19, OfflineAtOnce = 20 };

constexpr int kOfflinePolls = 30;

std::optional<StateRequest> requestFor(uint32_t mode) {
  switch (mode) {
    case DDI_SHOW: return StateRequest::Query;
    case DDI_ONDI: return StateRequest::Online;
    case DDI_OFFDI: return StateRequest::Offline;
    case DDI_INITFFDI: return StateRequest::WarmStart;
    case DDI_OFFDI_NOW: return StateRequest::OfflineAtOnce;
    default: return std::nullopt;
  }
}

std::optional<uint32_t> send(uint32_t board, StateRequest request) {
  DriverCall call(board, TMFC_MGMT_SETDIAG, Site("SetBrdEnv"));
  call.header.subcommand = static_cast<uint32_t>(request);
  if (!call.invoke()) return std::nullopt;
  return call.header.value;
}

/// A board that is offline without our doing is in another process's hands, and that process gets time to finish.
/// Gives SetBrdEnv's answer when the board is not to be taken offline now.
std::optional<uint32_t> awaitOtherUsers(uint32_t board) {
  for (int poll = 0; poll < kOfflinePolls; ++poll) {
    const auto state = send(board, StateRequest::Query);
    if (!state) return DDI_FAILED;
    // The board is not offline, so the caller's request may go ahead.
    if (*state != DDI_OFFDI) return std::nullopt;
    // Already offline by our own record: this is the answer, and no second request is sent.
    if (entryOf(hlk_state, board) == DDI_OFFDI) return DDI_OFFDI;
    sleep(1);
  }
  // Still offline after 30 polls a second apart, so the caller gives up without sending its
  // request.
  return DDI_FAILED;
}

}  // namespace
}  // namespace hlk

using namespace hlk;

uint32_t SetBrdEnv(uint32_t board, uint32_t mode) {
  const auto request = requestFor(mode);
  if (!request) return DDI_FAILED;
  // DDI_OFFDI_NOW skips this wait.
  if (mode == DDI_OFFDI) {
    if (const auto answer = awaitOtherUsers(board)) return *answer;
  }
  const auto state = send(board, *request);
  if (!state) return DDI_FAILED;
  setEntry(hlk_state, board, static_cast<int32_t>(*state));
  return *state;
}

uint32_t SetDiagEnv(uint32_t mode) {
  uint32_t state = DDI_FAILED;
  for (uint32_t board = 0; board < tmfc_brdCnt; ++board) {
    state = SetBrdEnv(board, mode);
    // Boards before the failing one keep their new state. With no boards the result is DDI_FAILED
    // as well.
    if (state == DDI_FAILED) break;
  }
  return state;
}

#include "transport/driver_call.h"

#include <hlk/discovery.h>
#include <unistd.h>

#include <array>

#include "transport/registration.h"

namespace hlk {
namespace {

constexpr int kNotInvoked = -1;

}  // namespace

DriverCall::DriverCall(Callback callback, Site site) : row_(rowOf(callback)), site_(site) {}

DriverCall::DriverCall(uint32_t board, Callback callback, Site site) : DriverCall(callback, site) {
  board_ = board;
  header.instance = getDrvBrdNum(board);
}

bool DriverCall::send(std::initializer_list<MutableBytes> parameters) {
  // The ids cost two system calls, which only a line that is written is worth.
  if (announced_ && logging(LogBit::Calls)) {
    trace({LogBit::Calls, site_}, "call: %s id[%d:%ld]", row_.name, getpid(), long{gettid()});
  }

  platformResult_ = run({parameters.begin(), parameters.size()});
  const bool succeeded = platformResult_ == 0 && header.status == 0;

  if (succeeded && logging(LogBit::Successes)) {
    trace({LogBit::Successes, site_}, "cmd ok:  %28s brd[%d] id[%d:%ld]", row_.name, board_, getpid(), long{gettid()});
  }
  if (!succeeded && !failureExpected_ && logging(LogBit::Errors)) {
    trace({LogBit::Errors, site_}, "cmd err: %28s brd[%d] stat[x%x:x%x] id[%d:%ld]", row_.name, board_, platformResult_,
          header.status, getpid(), long{gettid()});
  }
  return succeeded;
}

int DriverCall::run(std::span<const MutableBytes> parameters) {
  const MgmtCallbackInfo& info = row_.info;
  if (tmfc_mgmt_handle == nullptr || parameters.size() + 1 != info.parameterCount) return kNotInvoked;

  std::array<void*, kMgmtMaxParameters - 1> pointers{};
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].size() < info.parameterSizes[i + 1]) return kNotInvoked;
    pointers[i] = parameters[i].data();
  }
  return vmk_MgmtUserCallbackInvokeInt(tmfc_mgmt_handle, 0, info.id, info.parameterCount, &header, pointers[0],
                                       pointers[1], pointers[2]);
}

}  // namespace hlk

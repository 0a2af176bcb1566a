// The agent's side of an exchange: sending a command or a response and waiting for it, and receiving commands.
#include "remote/transport/client.h"
#include "remote/transport/server.h"
#include "runtime/log.h"
#include "runtime/pause.h"
#include "runtime/settings/host_settings.h"
#include "runtime/steady_clock.h"

namespace hbarm {
namespace {

constexpr uint32_t kResponseTimeoutSeconds = 60;
constexpr uint32_t kPollPause = 100 * kMillisecond;
/// The transport normally ends a frame at its deadline by itself; one that is still being written then is waited for
/// a second longer.
constexpr std::chrono::seconds kGrace{1};

std::atomic<OOB_RECEIVE_CALLBACK> cvnRmSrvCB;

uint32_t myCallback(void* payload, uint32_t length, uint32_t tag, uint32_t connection) {
  const OOB_RECEIVE_CALLBACK callback = cvnRmSrvCB;
  return callback != nullptr ? callback(payload, length, tag, connection) : OOB_ERROR;
}

/// Counts on the clock and not in pauses, which a signal to the agent's thread can cut short.
uint32_t await(const Completion& completion, uint32_t timeoutSeconds, uint32_t connection,
               void (*withdraw)(uint32_t, const Completion&)) {
  const SteadyTime giveUpAt = steadyNow() + std::chrono::seconds(timeoutSeconds) + kGrace;
  do {
    cvn_usleep(kPollPause);
    if (completion.flag) return completion.status;
  } while (!reached(giveUpAt));
  withdraw(connection, completion);
  return completion.flag ? completion.status : OOB_ERROR;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

uint32_t OOB_SendMgmtCommand(uint32_t handle, uint64_t /*unused*/, const void* request, uint32_t requestLength,
                             void* response, uint32_t* responseLength, uint32_t timeoutSeconds) {
  Completion completion;
  const uint32_t queued = CvnOBTcpSockSendReq(handle, bytesAt(request, requestLength),
                                              mutableBytesAt(response, *responseLength), timeoutSeconds, completion);
  if (queued != OOB_QUEUED) return queued;
  const uint32_t status = await(completion, timeoutSeconds, handle, withdrawRequest);
  *responseLength = completion.responseLength;
  return status;
}

uint32_t OOB_RegisterForCTEventsFunc(uint32_t port, uint16_t /*unused0*/, OOB_RECEIVE_CALLBACK callback,
                                     uint64_t /*unused1*/, uint32_t* startStatus) {
  if (port < kFirstUnprivilegedPort) port = OOB_DEFAULT_PORT;
  cvnRmSrvCB = callback;
  const uint32_t status = CvnOBTcpSockStartServer(static_cast<uint16_t>(port), myCallback);
  if (status != OOB_OK) rm_printf("OOB Register for Events: CvnOBTcpSockStartServer() failed <%d>\n", status);
  *startStatus = status;
  return OOB_OK;
}

uint32_t OOB_UnregisterForCTEventsFunc(uint32_t /*unused0*/, uint64_t /*unused1*/) {
  CvnOBTcpSockStopServer();
  return OOB_OK;
}

uint32_t OOB_SendMgmtResponseCommandFunc(uint32_t /*unused*/, const void* response, uint32_t length, uint32_t tag,
                                         uint32_t connection) {
  Completion completion;
  const uint32_t queued =
      CvnOBTcpSockSendResp(connection, tag, bytesAt(response, length), kResponseTimeoutSeconds, completion);
  if (queued != OOB_QUEUED) return queued;
  return await(completion, kResponseTimeoutSeconds, connection, withdrawResponse);
}

uint32_t OOB_GetConnIpAddress(uint32_t connection, RM_IP_INFO* peer) { return CvnOBGetConnIpAddress(connection, peer); }

#include "remote/transport/server.h"

#include <sys/socket.h>

#include <new>

#include "remote/transport/connection_table.h"
#include "runtime/log.h"
#include "runtime/pause.h"

namespace hbarm {
namespace {

constexpr size_t kMostConnections = 30;
constexpr uint32_t kLongestRequest = 0xFFFF;
constexpr int kBacklog = 2;
constexpr int kAcceptWaitMilliseconds = 20;
constexpr uint32_t kCallbackAttempts = 3;
constexpr uint32_t kBusyPause = 20 * kMillisecond;
/// An answer that finds no item is lost, while a request that finds none waits in the receive buffer.
constexpr size_t kItemsKeptForAnswers = 1;
/// How long a frame may take to arrive once it has begun. Clients keep idle connections, which stay.
constexpr std::chrono::seconds kPartialFrameTime{30};

struct ReceivedRequest {
  Buffer payload;
  uint32_t tag;
};

class ServerConnection final : public OB_CONNECTION {
 public:
  using OB_CONNECTION::OB_CONNECTION;

  /// A connection that breaks during a callback stays until that returns, so that its answer learns why it fails.
  bool finished() const override { return !connected() && !callbackRunning_; }

  /// The oldest request. Its item stays in use until endCallback.
  std::optional<ReceivedRequest> beginCallback() {
    if (waitQueue_ == nullptr) return std::nullopt;
    callbackRunning_ = true;
    return ReceivedRequest{std::move(waitQueue_->received), waitQueue_->tag};
  }

  void endCallback() {
    if (std::exchange(callbackRunning_, false) && connected()) CvnOBAddItemToFreeQ(*waitQueue_);
  }

  void receiveInTime(const PollingThread& thread) {
    receive(thread);
    // A client host that loses power in the middle of a frame sends no FIN, and would hold the slot for good.
    if (connected() && partialFrameOlderThan(kPartialFrameTime)) broken(OOB_CONNECTION_BROKEN);
  }

  void continueWriteInTime() {
    OB_REQUEST* item = writing();
    if (item == nullptr || !CvnOBIsTimeOut(item->deadline)) return continueWrite();
    // The peer does not read. Every answer behind this one would wait for it, and its callback with it.
    complete(*item, OOB_TIMED_OUT);
    broken(OOB_CONNECTION_BROKEN);
  }

 private:
  void frameFound(const FrameHeader& header) override {
    if (header.length > kLongestRequest) return dropBuffered();
    if (freeCount() <= kItemsKeptForAnswers) return;
    OB_REQUEST* item = CvnOBGetItemFromFreeQ();
    item->tag = header.tag;
    item->received = Buffer(header.length);
    if (!item->received) return CvnOBAddItemToFreeQ(*item);
    collect(header, *item, item->received.bytes());
  }

  void payloadCollected(OB_REQUEST& item) override { CvnOBAddItemToQ(waitQueue_, item); }

  void frameWritten(OB_REQUEST& item) override { complete(item, OOB_OK); }

  void broken(uint32_t status) override {
    shutDown(status);
    socket_.reset();
  }

  bool callbackRunning_ = false;
};

// At unload these go from the last to the first, which is the order of stopServing.
std::mutex startStopLock;
ConnectionTable<ServerConnection, kMostConnections> serverConnTable;
OOB_RECEIVE_CALLBACK cvnOBSrvCB;
Descriptor IPv4_serverSock;
Descriptor IPv6_serverSock;
PollingThread selectThread;
PollingThread sendThread;
PollingThread readThread;
PollingThread callbackThread;
PollingThread ipv4ListenThread;
PollingThread ipv6ListenThread;

/// The writing threads outlive the callback's, as a callback may be waiting for its answer to be written.
void stopServing() {
  for (PollingThread* thread :
       {&ipv6ListenThread, &ipv4ListenThread, &callbackThread, &readThread, &sendThread, &selectThread}) {
    thread->stop();
  }
  IPv6_serverSock.reset();
  IPv4_serverSock.reset();
  serverConnTable.close();
}

void CvnOBTcpSockSrvAcceptHandler(const Descriptor& listener) {
  if (!isReadable(listener, kAcceptWaitMilliseconds)) return;
  RM_IP_INFO peer;
  Descriptor socket = acceptFrom(listener, peer);
  // Out of descriptors, the listener stays readable.
  if (!socket) return pauseBetweenPasses();
  if (serverConnTable.isFull()) return;

  CvnSockSetOpMode(socket);
  std::unique_ptr<ServerConnection> connection(new (std::nothrow) ServerConnection(std::move(socket), peer));
  uint32_t id = 0;
  if (connection) serverConnTable.insert(std::move(connection), id);
}

void CvnOBTcpSockSrvListenThread(const PollingThread& /*self*/) { CvnOBTcpSockSrvAcceptHandler(IPv4_serverSock); }

void CvnOBTcpSockSrvListenThread_IPv6(const PollingThread& /*self*/) { CvnOBTcpSockSrvAcceptHandler(IPv6_serverSock); }

void CvnOBTcpSockSrvReadThread(const PollingThread& self) {
  serverConnTable.poll(self, [&self](auto& connection) { connection->receiveInTime(self); });
}

void CvnOBTcpSockSrvSendThread(const PollingThread& self) {
  serverConnTable.poll(self, [](auto& connection) { connection->startNextWrite(); });
}

void CvnOBTcpSockSrvSelectThread(const PollingThread& self) {
  serverConnTable.poll(self, [](auto& connection) { connection->continueWriteInTime(); });
}

void deliver(ReceivedRequest& request, uint32_t id) {
  const auto length = static_cast<uint32_t>(request.payload.size());
  for (uint32_t attempt = 1; attempt <= kCallbackAttempts; ++attempt) {
    if (cvnOBSrvCB(request.payload.data(), length, request.tag, id) != OOB_CALLBACK_BUSY) return;
    cvn_usleep(attempt * kBusyPause);
  }
}

void CvnOBTcpSockSrvRecvCBThread(const PollingThread& self) {
  serverConnTable.poll(self, [](auto& connection) {
    auto request = connection->beginCallback();
    if (!request) return;
    // The callback runs without the lock, so that it can send its answer.
    const uint32_t id = connection.id();
    connection = {};
    deliver(*request, id);
    connection = serverConnTable.find(id);
    if (connection) connection->endCallback();
  });
}

uint32_t openListener(Descriptor& listener, bool ipv6, uint16_t port) {
  const auto fail = [ipv6](uint32_t status, const char* what) {
    if (ipv6) traceLine(LogBit::Errors, "StartServer_IPv6: %s failed!", what);
    return status;
  };
  Descriptor socket = openStreamSocket(ipv6);
  if (!socket) return fail(OOB_SOCKET_FAILED, "IPv6 socket open");
  CvnSockSetOpMode(socket);
  if (ipv6) CvnSockSetOpModeIPv6(socket);
  allowRebinding(socket);
  if (!bindToAnyAddress(socket, ipv6, port)) return fail(OOB_BIND_FAILED, "bind IPv6 socket");
  if (listen(socket.get(), kBacklog) != 0) return fail(OOB_SOCKET_FAILED, "enable listen on IPv6 socket");
  listener = std::move(socket);
  return OOB_OK;
}

uint32_t StartServer_IPv6(uint16_t port) {
  if (const uint32_t status = openListener(IPv6_serverSock, true, port)) return status;
  if (ipv6ListenThread.start(CvnOBTcpSockSrvListenThread_IPv6)) return OOB_OK;
  IPv6_serverSock.reset();
  return OOB_THREAD_FAILED;
}

}  // namespace

uint32_t CvnOBTcpSockStartServer(uint16_t port, OOB_RECEIVE_CALLBACK callback) {
  const std::lock_guard lock(startStopLock);
  if (serverConnTable.isOpen()) return OOB_ALREADY_STARTED;
  CvnSockInit();
  if (const uint32_t status = openListener(IPv4_serverSock, false, port)) return status;
  cvnOBSrvCB = callback;
  serverConnTable.open();

  if (!readThread.start(CvnOBTcpSockSrvReadThread) || !callbackThread.start(CvnOBTcpSockSrvRecvCBThread) ||
      !sendThread.start(CvnOBTcpSockSrvSendThread) || !selectThread.start(CvnOBTcpSockSrvSelectThread) ||
      !ipv4ListenThread.start(CvnOBTcpSockSrvListenThread)) {
    stopServing();
    return OOB_THREAD_FAILED;
  }
  // A host without IPv6 is served over IPv4 alone.
  StartServer_IPv6(port);
  return OOB_OK;
}

uint32_t CvnOBTcpSockStopServer() {
  const std::lock_guard lock(startStopLock);
  if (!serverConnTable.isOpen()) return OOB_NOT_STARTED;
  stopServing();
  return OOB_OK;
}

uint32_t CvnOBTcpSockSendResp(uint32_t id, uint32_t tag, Bytes response, uint32_t timeoutSeconds,
                              Completion& completion) {
  return serverConnTable.queueFrame(id, response, {}, timeoutSeconds, completion, [tag] { return tag; });
}

void withdrawResponse(uint32_t id, const Completion& completion) { serverConnTable.withdraw(id, completion); }

uint32_t CvnOBGetConnIpAddress(uint32_t id, RM_IP_INFO* peer) {
  const auto connection = serverConnTable.find(id);
  if (!connection) return OOB_BAD_HANDLE;
  *peer = connection->peer();
  return OOB_OK;
}

}  // namespace hbarm

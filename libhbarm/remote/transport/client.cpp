#include "remote/transport/client.h"

#include <new>

#include "remote/transport/connection_table.h"

namespace hbarm {
namespace {

constexpr size_t kMostConnections = 32;
constexpr int kIpv4ConnectMilliseconds = 400;
constexpr int kIpv6ConnectMilliseconds = 800;

class ClientConnection final : public OB_CONNECTION {
 public:
  using OB_CONNECTION::OB_CONNECTION;

  void close() { shutDown(OOB_CONNECTION_CLOSING); }

  void expireRequests() {
    for (OB_REQUEST* next = waitQueue_; next != nullptr;) {
      OB_REQUEST& item = *std::exchange(next, next->next);
      if (CvnOBIsTimeOut(item.deadline)) complete(item, OOB_TIMED_OUT);
    }
  }

 private:
  void frameWritten(OB_REQUEST& item) override {
    if (CvnOBIsTimeOut(item.deadline)) return complete(item, OOB_TIMED_OUT);
    CvnOBAddItemToQ(waitQueue_, item);
  }

  void frameFound(const FrameHeader& header) override {
    OB_REQUEST* item = CvnOBCheckItemTagInQ(waitQueue_, header.tag);
    if (item == nullptr) return dropFrame(header);
    item->responseLength = header.length;
    collect(header, *item, item->responseBuffer.first(std::min<size_t>(item->responseBuffer.size(), header.length)));
  }

  void payloadCollected(OB_REQUEST& item) override { complete(item, OOB_OK); }

  /// The connection keeps its slot, and refuses requests, until its owner closes it.
  void broken(uint32_t status) override { shutDown(status); }
};

// The threads come last: at unload they end before the table goes.
std::mutex startStopLock;
ConnectionTable<ClientConnection, kMostConnections> connTable;
std::atomic<uint32_t> globalTag;
PollingThread sendThread;
PollingThread selectThread;

void CvnOBTcpSockSendThread(const PollingThread& self) {
  connTable.poll(self, [](auto& connection) { connection->startNextWrite(); });
}

void CvnOBTcpSockSelectThread(const PollingThread& self) {
  connTable.poll(self, [&self](auto& connection) {
    connection->expireRequests();
    connection->receive(self);
    connection->continueWrite();
  });
}

void stopThreads() {
  sendThread.stop();
  selectThread.stop();
}

}  // namespace

uint32_t CvnOBTcpSockInit() {
  const std::lock_guard lock(startStopLock);
  if (connTable.isOpen()) return OOB_ALREADY_STARTED;
  CvnSockInit();
  globalTag = 0;
  if (!sendThread.start(CvnOBTcpSockSendThread) || !selectThread.start(CvnOBTcpSockSelectThread)) {
    stopThreads();
    return OOB_THREAD_FAILED;
  }
  connTable.open();
  return OOB_OK;
}

uint32_t CvnOBTcpSockUninit() {
  const std::lock_guard lock(startStopLock);
  if (!connTable.isOpen()) return OOB_NOT_STARTED;
  stopThreads();
  connTable.close();
  return OOB_OK;
}

uint32_t CvnOBTcpSockOpenRemoteHost(uint32_t* handle, uint16_t localPort, const RM_IP_INFO& peer) {
  if (!connTable.isOpen()) return OOB_NOT_STARTED;
  if (connTable.isFull()) return OOB_TABLE_FULL;

  const bool ipv6 = isIpv6(peer);
  Descriptor socket = openStreamSocket(ipv6);
  if (!socket) return OOB_SOCKET_FAILED;
  if (localPort != 0 && !bindToAnyAddress(socket, ipv6, localPort)) return OOB_BIND_FAILED;
  if (const uint32_t status = CvnSockSetOpMode(socket)) return status;
  if (const uint32_t status = connectTo(socket, peer, ipv6 ? kIpv6ConnectMilliseconds : kIpv4ConnectMilliseconds)) {
    return status;
  }

  std::unique_ptr<ClientConnection> connection(new (std::nothrow) ClientConnection(std::move(socket), peer));
  if (!connection) return OOB_NO_MEMORY;
  return connTable.insert(std::move(connection), *handle);
}

uint32_t CvnOBTcpSockCloseRemoteHost(uint32_t handle) {
  if (!connTable.isOpen()) return OOB_NOT_STARTED;
  auto connection = connTable.find(handle);
  if (!connection) return OOB_BAD_HANDLE;
  connection->close();
  connTable.remove(connection);
  return OOB_OK;
}

uint32_t CvnOBTcpSockSendReq(uint32_t handle, Bytes request, MutableBytes response, uint32_t timeoutSeconds,
                             Completion& completion) {
  return connTable.queueFrame(handle, request, response, timeoutSeconds, completion, [] { return globalTag++; });
}

void withdrawRequest(uint32_t handle, const Completion& completion) { connTable.withdraw(handle, completion); }

}  // namespace hbarm

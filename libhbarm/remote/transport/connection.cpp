#include "remote/transport/connection.h"

#include <sys/socket.h>

namespace hbarm {
namespace {

constexpr std::string_view cvnOB_msg_start = "!!!CVNOBSTART!!!";
constexpr uint32_t cvnOB_msg_ver = 0x100;
constexpr size_t kHeaderSize = 28;

/// One thread reads for all connections, so a peer that never stops sending must not keep it.
constexpr int kMostReadsPerPass = 64;

/// A reset is not among them: the next read reports the end of the connection.
bool breaksConnection(uint32_t status) { return status == OOB_CONNECTION_BROKEN || status == OOB_BROKEN_PIPE; }

}  // namespace

OB_CONNECTION::OB_CONNECTION(Descriptor socket, const RM_IP_INFO& peer) : socket_(std::move(socket)), peer_(peer) {
  for (OB_REQUEST& item : items_) CvnOBAddItemToQ(freeQueue_, item);
  freeCount_ = items_.size();
}

OB_CONNECTION::~OB_CONNECTION() {
  if (connected_) CvnSockShutdown(socket_);
}

OB_REQUEST* OB_CONNECTION::CvnOBGetItemFromFreeQ() {
  OB_REQUEST* item = freeQueue_;
  if (item == nullptr) return nullptr;
  freeQueue_ = std::exchange(item->next, nullptr);
  --freeCount_;
  return item;
}

void OB_CONNECTION::CvnOBAddItemToFreeQ(OB_REQUEST& item) {
  CvnOBDelItemFromQ(sendQueue_, item);
  CvnOBDelItemFromQ(waitQueue_, item);
  if (receiving_ == &item) receiving_ = nullptr;
  item = {.next = freeQueue_};
  freeQueue_ = &item;
  ++freeCount_;
}

void OB_CONNECTION::complete(OB_REQUEST& item, uint32_t status) {
  CvnOBSetEvent(item, status);
  CvnOBAddItemToFreeQ(item);
}

void OB_CONNECTION::shutDown(uint32_t status) {
  if (!std::exchange(connected_, false)) return;
  frame_ = {};
  while (sendQueue_ != nullptr) complete(*sendQueue_, status);
  while (waitQueue_ != nullptr) complete(*waitQueue_, status);
  if (receiving_ != nullptr) complete(*receiving_, status);
  CvnSockShutdown(socket_);
}

uint32_t OB_CONNECTION::refusalOf(uint32_t timeoutSeconds) const {
  if (timeoutSeconds == 0) return OOB_TIMED_OUT;
  if (!connected_) return OOB_CONNECTION_BROKEN;
  return freeQueue_ == nullptr ? OOB_NO_FREE_ITEM : OOB_OK;
}

void OB_CONNECTION::queueFrame(uint32_t tag, Bytes payload, MutableBytes responseBuffer, uint32_t timeoutSeconds,
                               Completion& completion) {
  OB_REQUEST* item = CvnOBGetItemFromFreeQ();
  *item = {.tag = tag,
           .payload = payload,
           .responseBuffer = responseBuffer,
           .completion = &completion,
           .deadline = CvnOBSetTimeOut(timeoutSeconds)};
  CvnOBAddItemToQ(sendQueue_, *item);
}

void OB_CONNECTION::withdraw(const Completion& completion) {
  for (OB_REQUEST& item : items_) {
    if (item.completion != &completion) continue;
    CvnOBSetEvent(item, OOB_ERROR);
    // A frame that was begun is finished from its copy, or the peer would take the next one for the rest of it.
    if (!frame_ || &item != sendQueue_) CvnOBAddItemToFreeQ(item);
  }
}

void OB_CONNECTION::startNextWrite() {
  if (frame_ || sendQueue_ == nullptr) return;
  if (CvnOBIsTimeOut(sendQueue_->deadline)) {
    complete(*sendQueue_, OOB_TIMED_OUT);
  } else {
    CvnOBWriteDoneHandler(CvnSockWriteReq(*sendQueue_));
  }
}

void OB_CONNECTION::continueWrite() {
  if (frame_ && isWritable(socket_)) CvnOBWriteDoneHandler(CvnSockWriteCont());
}

uint32_t OB_CONNECTION::CvnSockWriteReq(const OB_REQUEST& item) {
  frame_ = Buffer(kHeaderSize + item.payload.size());
  if (!frame_) return OOB_NO_MEMORY;
  ByteWriter out(frame_.bytes());
  // Unlike the rest of the header, the version travels in the host's order.
  out.put(bytesOf(cvnOB_msg_start)).write(cvnOB_msg_ver);
  out.be32(static_cast<uint32_t>(item.payload.size())).be32(item.tag).put(item.payload);
  bytesSent_ = 0;
  return CvnSockWriteCont();
}

uint32_t OB_CONNECTION::CvnSockWriteCont() {
  const ssize_t sent = send(socket_.get(), frame_.data() + bytesSent_, frame_.size() - bytesSent_, 0);
  if (sent < 0) return CvnSockGetError();
  bytesSent_ += static_cast<size_t>(sent);
  return bytesSent_ < frame_.size() ? OOB_IN_PROGRESS : OOB_OK;
}

void OB_CONNECTION::CvnOBWriteDoneHandler(uint32_t status) {
  if (status == OOB_IN_PROGRESS) return;
  if (breaksConnection(status)) return broken(status);
  frame_ = {};
  OB_REQUEST& item = *sendQueue_;
  if (status != OOB_OK) return complete(item, status);
  CvnOBDelItemFromQ(sendQueue_, item);
  frameWritten(item);
}

void OB_CONNECTION::receive(const PollingThread& thread) {
  receiveFrames(thread);
  notePartialFrame();
}

bool OB_CONNECTION::partialFrameOlderThan(SteadyClock::duration span) const {
  return partialSince_ && reached(*partialSince_ + span);
}

void OB_CONNECTION::notePartialFrame() {
  if (!awaitsRestOfFrame()) {
    partialSince_.reset();
  } else if (!partialSince_) {
    partialSince_ = steadyNow();
  }
}

bool OB_CONNECTION::awaitsRestOfFrame() const {
  if (!connected_) return false;
  if (receiving_ != nullptr) return true;
  // A whole header that waits for an item waits for this side, not for the peer.
  size_t garbage = 0;
  return fill_ > 0 && !scanForHeader(garbage);
}

void OB_CONNECTION::receiveFrames(const PollingThread& thread) {
  if (!connected_) return;
  if (!isReadable(socket_)) return reassemble();
  for (int reads = 0; reads < kMostReadsPerPass && thread.running(); ++reads) {
    const uint32_t status = CvnSockRead();
    if (breaksConnection(status)) return broken(status);
    if (status == OOB_OK || status == OOB_IN_PROGRESS) reassemble();
    if (status != OOB_OK) return;
  }
}

uint32_t OB_CONNECTION::CvnSockRead() {
  // A read of no bytes could not be told from the peer's close.
  if (fill_ == buffer_.size()) return OOB_IN_PROGRESS;
  const ssize_t received = recv(socket_.get(), buffer_.data() + fill_, buffer_.size() - fill_, 0);
  if (received < 0) return CvnSockGetError();
  if (received == 0) return OOB_CONNECTION_BROKEN;
  fill_ += static_cast<size_t>(received);
  return OOB_OK;
}

void OB_CONNECTION::reassemble() {
  if (receiving_ != nullptr) {
    CvnOBCopyPayLdToBuf();
  } else if (const auto header = findHeader()) {
    frameFound(*header);
  }
}

std::optional<OB_CONNECTION::FrameHeader> OB_CONNECTION::findHeader() {
  size_t garbage = 0;
  auto header = scanForHeader(garbage);
  if (!header) consume(garbage);
  return header;
}

std::optional<OB_CONNECTION::FrameHeader> OB_CONNECTION::scanForHeader(size_t& garbage) const {
  garbage = 0;
  if (fill_ < kHeaderSize) return std::nullopt;
  for (; garbage < fill_; ++garbage) {
    if (buffer_[garbage] != cvnOB_msg_start.front()) continue;
    if (fill_ - garbage < kHeaderSize) break;  // It may be a header whose rest is on its way.
    ByteReader in(buffered(), garbage);
    if (in.text(cvnOB_msg_start.size()) != cvnOB_msg_start) continue;
    in.skip(sizeof cvnOB_msg_ver);
    return FrameHeader{.start = garbage, .length = in.be32(), .tag = in.be32()};
  }
  return std::nullopt;
}

void OB_CONNECTION::collect(const FrameHeader& header, OB_REQUEST& item, MutableBytes destination) {
  consume(header.start + kHeaderSize);
  receiving_ = &item;
  remaining_ = destination;
  CvnOBCopyPayLdToBuf();
}

void OB_CONNECTION::CvnOBCopyPayLdToBuf() {
  const size_t copied = copyBytes(remaining_, buffered());
  consume(copied);
  remaining_ = remaining_.subspan(copied);
  if (!remaining_.empty()) return;
  // The next frame's time begins with its own first bytes.
  partialSince_.reset();
  payloadCollected(*std::exchange(receiving_, nullptr));
}

void OB_CONNECTION::dropFrame(const FrameHeader& header) {
  consume(std::min(fill_, header.start + kHeaderSize + header.length));
}

void OB_CONNECTION::consume(size_t size) { fill_ = copyBytes(buffer_, buffered().subspan(size)); }

}  // namespace hbarm

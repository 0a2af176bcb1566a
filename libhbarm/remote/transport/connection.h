#pragma once

#include <array>
#include <optional>

#include "remote/transport/polling_thread.h"
#include "remote/transport/request.h"
#include "remote/transport/socket.h"

namespace hbarm {

/// One TCP connection: its items, the frame being written and the reassembly of those that arrive. Client and server
/// derive from it and say what becomes of a frame. Every call needs the lock of the connection's slot.
///
/// A frame is a 16-byte start marker, the version, the payload's length, a tag that pairs a response with its request,
/// and the payload.
class OB_CONNECTION {
 public:
  OB_CONNECTION(Descriptor socket, const RM_IP_INFO& peer);
  OB_CONNECTION(const OB_CONNECTION&) = delete;
  OB_CONNECTION& operator=(const OB_CONNECTION&) = delete;
  /// Callers that still wait are not told.
  virtual ~OB_CONNECTION();

  const RM_IP_INFO& peer() const { return peer_; }

  /// Whether the table is to free the connection without being asked.
  virtual bool finished() const { return false; }

  /// Why no frame can be queued now; OOB_OK when one can.
  uint32_t refusalOf(uint32_t timeoutSeconds) const;
  /// Only when there is no refusal.
  void queueFrame(uint32_t tag, Bytes payload, MutableBytes responseBuffer, uint32_t timeoutSeconds,
                  Completion& completion);

  /// Ends that frame's wait with OOB_ERROR, if it has not ended yet.
  void withdraw(const Completion& completion);

  // The steps of the polling threads.
  void startNextWrite();
  void continueWrite();
  void receive(const PollingThread& thread);

 protected:
  struct FrameHeader {
    size_t start;  ///< In the receive buffer.
    uint32_t length;
    uint32_t tag;
  };

  /// Answers with collect, dropFrame or dropBuffered; with none of them, the frame is offered again later.
  virtual void frameFound(const FrameHeader& header) = 0;
  virtual void payloadCollected(OB_REQUEST& item) = 0;
  /// The item is on no queue.
  virtual void frameWritten(OB_REQUEST& item) = 0;
  /// The peer has gone.
  virtual void broken(uint32_t status) = 0;

  /// Fills `destination` from the frame's payload. What is beyond it is left to the scan for the next marker.
  void collect(const FrameHeader& header, OB_REQUEST& item, MutableBytes destination);
  void dropFrame(const FrameHeader& header);
  void dropBuffered() { fill_ = 0; }

  /// A cleared item, or null when all are in use.
  OB_REQUEST* CvnOBGetItemFromFreeQ();
  size_t freeCount() const { return freeCount_; }
  /// Takes the item from wherever it is, and frees what it holds.
  void CvnOBAddItemToFreeQ(OB_REQUEST& item);
  void complete(OB_REQUEST& item, uint32_t status);
  /// The item whose frame is being written, if any.
  OB_REQUEST* writing() const { return frame_ ? sendQueue_ : nullptr; }
  /// Whether a frame has been arriving for at least so long and is still incomplete.
  bool partialFrameOlderThan(SteadyClock::duration span) const;

  /// Ends all traffic: what is queued or half received completes with this status.
  void shutDown(uint32_t status);
  bool connected() const { return connected_; }

  Descriptor socket_;
  /// On a client the requests that await their response, on the server those that await the callback.
  OB_REQUEST* waitQueue_ = nullptr;

 private:
  static constexpr size_t kItemCount = 20;
  static constexpr size_t kReceiveBufferSize = 9216;

  uint32_t CvnSockWriteReq(const OB_REQUEST& item);
  uint32_t CvnSockWriteCont();
  void CvnOBWriteDoneHandler(uint32_t status);
  uint32_t CvnSockRead();
  void receiveFrames(const PollingThread& thread);
  void reassemble();
  std::optional<FrameHeader> findHeader();
  /// The first header, or else how many bytes from the start can belong to none.
  std::optional<FrameHeader> scanForHeader(size_t& garbage) const;
  /// A frame whose rest the peer has still to send.
  bool awaitsRestOfFrame() const;
  void notePartialFrame();
  void CvnOBCopyPayLdToBuf();
  Bytes buffered() const { return {buffer_.data(), fill_}; }
  void consume(size_t size);

  RM_IP_INFO peer_;
  bool connected_ = true;

  std::array<OB_REQUEST, kItemCount> items_;
  OB_REQUEST* freeQueue_ = nullptr;
  size_t freeCount_ = 0;
  OB_REQUEST* sendQueue_ = nullptr;

  Buffer frame_;  ///< That of the send queue's first item, while it is being written.
  size_t bytesSent_ = 0;

  std::array<uint8_t, kReceiveBufferSize> buffer_{};
  size_t fill_ = 0;
  OB_REQUEST* receiving_ = nullptr;         ///< Null while a header is looked for.
  MutableBytes remaining_;                  ///< The part of its destination that is still to be filled.
  std::optional<SteadyTime> partialSince_;  ///< When the first bytes of an incomplete frame came.
};

}  // namespace hbarm

#pragma once

#include <hlk/discovery.h>
#include <hlk/status.h>

#include <initializer_list>

#include "base/buffer.h"
#include "base/bytes.h"
#include "transport/log.h"
#include "transport/signature.h"

namespace hlk {

/// One request to the driver: the zeroed header that names the board, the invocation and its three log lines.
///
///   DriverCall call(board, TMFC_MGMT_READ_PCI);
///   call.header.offset = offset;
///   if (!call.invoke(reply)) return kResults(call.driverStatus());
class DriverCall {
 public:
  DriverCall(uint32_t board, Callback callback, Site site = Site());

  /// For a request that names no board.
  explicit DriverCall(Callback callback, Site site = Site());

  /// Runs the callback with the parameters behind the header: records, Buffers, MutableBytes, an MgmtVector, or Bytes
  /// where the driver only reads. True when it ran and the driver reported no error. Parameters that the callback
  /// would overrun are never sent.
  template <class... Parameters>
  [[nodiscard]] bool invoke(Parameters&&... parameters) {
    return send({memoryOf(parameters)...});
  }

  /// 0 also when the callback did not run.
  uint32_t driverStatus() const { return header.status; }
  /// 0 when the callback ran.
  int platformResult() const { return platformResult_; }
  /// For the calls that pass a failure on untranslated.
  uint32_t rawResult() const { return platformResult_ != 0 ? static_cast<uint32_t>(platformResult_) : header.status; }

  /// Leaves out the error line, for a request whose failure is an ordinary answer.
  void expectFailure() { failureExpected_ = true; }
  /// Leaves out the line before the invocation.
  void logResultOnly() { announced_ = false; }

  TMFC_MGMT_HDR header{};

 private:
  static MutableBytes memoryOf(Buffer& buffer) { return buffer.bytes(); }
  static MutableBytes memoryOf(MutableBytes bytes) { return bytes; }
  static MutableBytes memoryOf(Bytes bytes) { return {const_cast<uint8_t*>(bytes.data()), bytes.size()}; }
  template <Record T>
  static MutableBytes memoryOf(T& record) {
    return mutableBytesOf(record);
  }

  bool send(std::initializer_list<MutableBytes> parameters);
  int run(std::span<const MutableBytes> parameters);

  uint32_t board_ = HLK_NO_INSTANCE;
  const CallbackRow& row_;
  Site site_;
  int platformResult_ = 0;
  bool failureExpected_ = false;
  bool announced_ = true;
};

/// A request without arguments whose reply is one record. A failure gives HLK_ERROR and leaves the caller's as it was.
template <Record T>
uint32_t readRecord(uint32_t board, Callback callback, T* record, Site site = Site()) {
  T reply{};
  if (!DriverCall(board, callback, site).invoke(reply)) return HLK_ERROR;
  *record = reply;
  return HLK_OK;
}

}  // namespace hlk

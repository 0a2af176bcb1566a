#include <hlk/pass_through.h>

#include <array>

#include "base/status_map.h"
#include "fabric/lists.h"
#include "transport/driver_call.h"

namespace hlk {
namespace {

constexpr uint32_t kWellKnownAddress = 0xFFFF00;

int ctFailure(uint32_t driverStatus) {
  switch (driverStatus) {
    case kDriverNoResponse: return 0;
    case kDriverAdapterStopped: return HLK_CT_ADAPTER_STOPPED;
    case kDriverNoMemory: return HLK_CT_NO_MEMORY;
    case kDriverOutOfRange: return HLK_CT_TOO_LONG;
    default: return HLK_CT_FAILED;
  }
}

/// The management, time, directory and fabric-controller services answer at the address that ends in their GS_TYPE.
uint32_t serviceFor(Bytes request) {
  constexpr size_t kGsTypeAt = 4;
  constexpr uint8_t kManagementService = 0xFA;
  constexpr uint8_t kDirectoryService = 0xFC;
  constexpr uint8_t kFabricController = 0xFD;
  const uint8_t type = ByteReader(request, kGsTypeAt).u8();
  return kWellKnownAddress | (type >= kManagementService && type <= kFabricController ? type : kDirectoryService);
}

}  // namespace
}  // namespace hlk

using namespace hlk;

int GetCTInfo(uint32_t board, uint32_t destination, const void* request, uint32_t requestLength, void* response,
              uint32_t responseCapacity) {
  if ((destination & kWellKnownAddress) != kWellKnownAddress) return HLK_CT_FAILED;
  if (requestLength > HLK_MAX_CT_BYTES) return HLK_CT_TOO_LONG;
  Buffer sent(HLK_MAX_CT_BYTES);
  Buffer reply(HLK_MAX_CT_BYTES);
  if (!sent || !reply) return HLK_CT_NO_MEMORY;

  copyBytes(sent, bytesAt(request, requestLength));
  DriverCall call(board, TMFC_MGMT_SEND_CT);
  call.header.length = requestLength;
  call.header.replyLength = std::min(responseCapacity, HLK_MAX_CT_BYTES);
  call.header.value = destination;
  if (!call.invoke(sent, reply)) return ctFailure(call.driverStatus());
  return static_cast<int>(deliverClipped(reply, call.header.replyLength, response, responseCapacity));
}

uint32_t SendCTPassThru(uint32_t board, const void* request, uint32_t requestLength, void* response,
                        uint32_t* responseLength) {
  const uint32_t service = serviceFor(bytesAt(request, requestLength));
  const int length = GetCTInfo(board, service, request, requestLength, response, *responseLength);
  if (length <= 0) return HLK_ERROR;
  *responseLength = static_cast<uint32_t>(length);
  return HLK_OK;
}

uint32_t SendMgmtCommand(uint32_t board, const HBA_WWN* destination, const void* request, uint32_t requestLength,
                         void* response, uint32_t* responseLength, uint32_t tag) {
  constexpr StatusMap kResults{{{kDriverOutOfRange, HLK_MGMT_OVERFLOW},
                                {kDriverNoResponse, HLK_MGMT_TIMEOUT},
                                {kDriverAdapterStopped, HLK_MGMT_LINK_UNAVAILABLE}},
                               /*otherwise=*/HLK_MGMT_FAILED};
  Buffer sent(HLK_MAX_CT_BYTES);
  Buffer reply(HLK_MAX_CT_BYTES);
  if (!sent || !reply || requestLength > sent.size()) return HLK_MGMT_FAILED;

  copyBytes(sent, bytesAt(request, requestLength));
  DriverCall call(board, TMFC_MGMT_HBA_SEND_MGMT_CMD);
  call.header.length = requestLength;
  call.header.replyLength = HLK_MAX_CT_BYTES;
  call.header.option = tag;
  if (!call.invoke(bytesOf(*destination), sent, reply)) {
    if (call.driverStatus() == kDriverOutOfRange) *responseLength = call.header.replyLength;
    return kResults(call.driverStatus());
  }
  *responseLength = deliverClipped(reply, call.header.replyLength, response, HLK_MAX_CT_BYTES);
  return HLK_OK;
}

uint32_t SendMgmtResponse(uint32_t board, const void* data, uint32_t length, uint32_t tag) {
  constexpr StatusMap kResults{{{kDriverOutOfRange, HLK_MGMT_OVERFLOW},
                                {kDriverNoResponse, HLK_MGMT_INVALID_TAG},
                                {kDriverAdapterStopped, HLK_MGMT_LINK_UNAVAILABLE}},
                               /*otherwise=*/HLK_MGMT_FAILED};
  Buffer sent(HLK_MAX_CT_BYTES);
  if (!sent || length > sent.size()) return HLK_MGMT_FAILED;

  copyBytes(sent, bytesAt(data, length));
  DriverCall call(board, TMFC_MGMT_HBA_SEND_MGMT_RSP);
  call.header.length = HLK_MAX_CT_BYTES;
  call.header.value = tag;
  return call.invoke(sent) ? HLK_OK : kResults(call.driverStatus());
}

uint32_t HLK_SendELSCmd(uint32_t board, const HLK_ELS_DEST* destination, const void* request, uint32_t length,
                        void* response, uint32_t* responseLength) {
  constexpr StatusMap kResults{{{kDriverOutOfRange, HLK_MORE_DATA}, {kDriverNoConnection, HLK_ELS_UNREACHABLE}},
                               /*otherwise=*/HLK_ERROR};
  if (length > HLK_MAX_ELS_BYTES) return HLK_ERROR;
  std::array<uint8_t, HLK_MAX_ELS_BYTES> sent{};
  std::array<uint8_t, HLK_MAX_ELS_BYTES> reply{};

  copyBytes(sent, bytesAt(request, length));
  DriverCall call(board, TMFC_MGMT_SEND_ELS);
  call.header.length = length;
  call.header.replyLength = HLK_MAX_ELS_BYTES;
  if (!call.invoke(bytesOf(*destination), sent, reply)) {
    if (call.driverStatus() == kDriverOutOfRange) *responseLength = call.header.replyLength;
    return kResults(call.driverStatus());
  }
  *responseLength = deliverClipped(reply, call.header.replyLength, response, HLK_MAX_ELS_BYTES);
  return HLK_OK;
}

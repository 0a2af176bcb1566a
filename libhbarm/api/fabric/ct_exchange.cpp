#include "api/fabric/ct_exchange.h"

#include <hlk/pass_through.h>

#include <cstdlib>

#include "base/buffer.h"
#include "runtime/log.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/hba_handle.h"
#include "runtime/settings/ini_file.h"
#include "runtime/tracing/hex_dump.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

struct Service {
  CtKind kind;
  uint8_t revision;
  uint8_t gsType;
  uint8_t gsSubtype;
  uint8_t options;
};

constexpr Service kServices[] = {
    {CtKind::ManagementV2, 2, 0x0A, 0x10, 0x20},     {CtKind::Vendor, 3, 0x01, 0x01, 0x3C},
    {CtKind::DeviceManagement, 3, 0xFA, 0x10, 0x20}, {CtKind::NameServer, 1, 0xFC, 0x02, 0x00},
    {CtKind::ManagementV3, 3, 0x0A, 0x10, 0x24},     {CtKind::FabricObject, 3, 0xFA, 0x08, 0x00},
    {CtKind::TraceRoute, 3, 0xFA, 0x01, 0x00},
};

/// What every request announces, whatever its response buffer holds.
constexpr uint16_t kMaxResponseWords = 0x4000;

CtPreamble preambleFor(CtKind kind) {
  CtPreamble preamble{};
  const auto service = std::ranges::find(kServices, kind, &Service::kind);
  if (service == std::end(kServices)) return preamble;
  preamble.revision = service->revision;
  preamble.gsType = service->gsType;
  preamble.gsSubtype = service->gsSubtype;
  preamble.options = service->options;
  preamble.maxSize = kMaxResponseWords;
  return preamble;
}

/// How the log knows each of the two buffers.
struct BufferLabel {
  int id;
  const char* name;
};

constexpr BufferLabel kRequest{1, "CT_Req"};
constexpr BufferLabel kResponse{2, "CT_Rsp"};

uint8_t* allocate(const BufferLabel& label, uint32_t size) {
  void* buffer = std::calloc(std::max(size, 1u), 1);
  traceLine(LogBit::CtRecords, "\nTrace Malloc: %2d, %8s, %08lx, %06lx", label.id, label.name,
            reinterpret_cast<uintptr_t>(buffer), static_cast<unsigned long>(size));
  if (buffer == nullptr) rm_fprintf(LogFp, ERR11_MALLOC_ERR, label.id);
  return static_cast<uint8_t*>(buffer);
}

void release(const BufferLabel& label, uint8_t* buffer) {
  if (buffer == nullptr) return;
  traceLine(LogBit::CtRecords, "Trace Free:   %2d, %8s, %08lx", label.id, label.name,
            reinterpret_cast<uintptr_t>(buffer));
  std::free(buffer);
}

/// Between the host's order and the network's, in either direction.
void turnPreamble(MutableBytes buffer) {
  if (gHostEndian == 0) swapWords(buffer.first(std::min(buffer.size(), sizeof(CtPreamble))));
}

void dump(Bytes buffer, const char* operation, const char* what) {
  constexpr size_t kHeadSize = 256;
  char title[64];
  std::snprintf(title, sizeof title, "%s: CT %s", operation, what);
  if (logging(LogBit::CtPayloadHeads)) LogWords(LogFp, buffer.data(), std::min(buffer.size(), kHeadSize), title);
  if (logging(LogBit::CtPayloads)) LogWords(LogFp, buffer.data(), buffer.size(), title);
}

bool isRejectInNetworkOrder(Bytes response) {
  constexpr size_t kCodeAt = 8;
  return ByteReader(response, kCodeAt).be16() == kCtReject;
}

/// `send` takes the open handle and the padded request.
template <class Send>
RM_STATUS exchange(const char* operation, MutableBytes request, MutableBytes response, uint32_t adapterIndex,
                   uint32_t board, Send send) {
  traceLine(LogBit::Entry, "%s:", operation);
  const HbaHandle hba = HbaHandle::at(adapterIndex);
  if (!hba) return RM_STATUS_ERROR_LINK_UNAVAILABLE;
  // Only a probe: the fabric may take seconds to answer, and the port is not kept locked for that.
  if (!PortLock(board)) {
    traceLine(LogBit::Locks, "%s: ERROR: could not acquire semaphore: board=%d", operation, board);
    return RM_STATUS_ERROR_BUSY;
  }
  Buffer frame(roundUp(request.size(), sizeof(uint32_t)));
  if (!frame) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  turnPreamble(request);
  copyBytes(frame.bytes(), request);
  dump(frame.bytes(), operation, "Request");

  if (const RM_STATUS status = send(hba.get(), frame.bytes())) return status;
  dump(isRejectInNetworkOrder(response) ? response.first(std::min(response.size(), sizeof(CtPreamble))) : response,
       operation, "Response");
  turnPreamble(response);
  return RM_STATUS_OK;
}

/// The ports of one HBA API adapter, each read under the board's lock.
class AdapterPorts {
 public:
  AdapterPorts(const char* operation, HBA_HANDLE handle, uint32_t board)
      : operation_(operation), handle_(handle), board_(board) {}

  /// None when the lock cannot be had; otherwise the HBA API's status, as for the next.
  std::optional<HBA_STATUS> count(uint32_t& ports) const {
    HBA_ADAPTERATTRIBUTES adapter{};
    const auto status = locked([&] { return HBA_GetAdapterAttributes(handle_, &adapter); });
    ports = status == HBA_STATUS_OK ? adapter.NumberOfPorts : 0;
    return status;
  }

  std::optional<HBA_STATUS> read(uint32_t index, HBA_PORTATTRIBUTES& port) const {
    return locked([&] { return HBA_GetAdapterPortAttributes(handle_, index, &port); });
  }

 private:
  template <class Read>
  std::optional<HBA_STATUS> locked(Read read) const {
    traceLine(LogBit::Locks, "%s: calling acquireHbaSemaphoreByBoardNumber..", operation_);
    const PortLock lock(board_);
    if (!lock) {
      traceLine(LogBit::Locks, "%s: calling acquireHbaSemaphoreByBoardNumber failed..", operation_);
      return std::nullopt;
    }
    const HBA_STATUS status = readFresh(handle_, read);
    traceLine(LogBit::Locks, "%s: calling releaseHbaSemaphoreByBoardNumber..", operation_);
    return status;
  }

  const char* operation_;
  HBA_HANDLE handle_;
  uint32_t board_;
};

bool isOnFabric(const HBA_PORTATTRIBUTES& port) {
  return port.PortState == HBA_PORTSTATE_ONLINE && port.PortType == HBA_PORTTYPE_NPORT;
}

/// Anything but an accept leaves the request ready for another port.
bool getsAccept(HBA_NAME name, MutableBytes request, MutableBytes response, uint32_t adapterIndex, uint32_t board) {
  std::array<uint8_t, sizeof(CtPreamble)> preamble{};
  copyBytes(preamble, request);
  const RM_STATUS status = IssueCtPassthruV2Low(name, request, response, adapterIndex, board);
  if (status == RM_STATUS_OK && preambleOf(response).code == kCtAccept) return true;
  copyBytes(request, preamble);
  return false;
}

}  // namespace

RM_STATUS CT_Prep(uint8_t** request, uint8_t** response, uint32_t requestSize, uint32_t responseSize, CtKind kind) {
  uint8_t* const first = allocate(kRequest, requestSize);
  uint8_t* const second = first != nullptr ? allocate(kResponse, responseSize) : nullptr;
  if (second == nullptr) {
    std::free(first);
    return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  }
  ByteWriter({first, requestSize}).write(preambleFor(kind));
  *request = first;
  *response = second;
  return RM_STATUS_OK;
}

RM_STATUS CT_Cleanup(uint8_t* request, uint8_t* response) {
  release(kRequest, request);
  release(kResponse, response);
  return RM_STATUS_OK;
}

CtExchange::CtExchange(CtKind kind, uint16_t command, uint32_t requestSize, uint32_t responseSize) {
  uint8_t* request = nullptr;
  uint8_t* response = nullptr;
  status_ = CT_Prep(&request, &response, requestSize, responseSize, kind);
  if (status_ != RM_STATUS_OK) return;
  request_ = {request, requestSize};
  response_ = {response, responseSize};
  ByteWriter(request_, offsetof(CtPreamble, code)).write(command);
}

RM_STATUS CtExchange::sendFrom(HBA_NAME wwpn) { return IssueCtPassthruV3(wwpn, request_, response_); }

RM_STATUS IssueCtPassthruV3Low(HBA_NAME /*unused*/, MutableBytes request, MutableBytes response, uint32_t adapterIndex,
                               uint32_t board) {
  return exchange(__func__, request, response, adapterIndex, board, [&](HBA_HANDLE, MutableBytes frame) {
    auto length = static_cast<uint32_t>(response.size());
    traceLine(LogBit::CtCalls, "IssueCtPassthruV3Low: calling SendCTPassThru..");
    const uint32_t status = SendCTPassThru(board, frame.data(), frame.size(), response.data(), &length);
    traceLine(LogBit::CtCalls, "IssueCtPassthruV3Low: SendCTPassThru: status=%x, board=%d", status, board);
    return status;
  });
}

RM_STATUS IssueCtPassthruV2Low(HBA_NAME /*unused*/, MutableBytes request, MutableBytes response, uint32_t adapterIndex,
                               uint32_t board) {
  return exchange(__func__, request, response, adapterIndex, board, [&](HBA_HANDLE handle, MutableBytes frame) {
    traceLine(LogBit::CtCalls, "IssueCtPassthruV2Low: calling HBA_SendCTPassThru..");
    const HBA_STATUS status = HBA_SendCTPassThru(handle, frame.data(), frame.size(), response.data(), response.size());
    traceLine(LogBit::CtCalls, "IssueCtPassthruV2Low: HBA_SendCTPassThru: status=%x", status);
    return status;
  });
}

RM_STATUS IssueCtPassthruV3(HBA_NAME wwpn, MutableBytes request, MutableBytes response) {
  traceLine(LogBit::Entry, "IssueCtPassthruV3:");
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;
  const uint32_t adapterIndex = CvnBrdNumToHbaApiBrdNum(*board);
  if (adapterIndex == RM_NO_BOARD) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  const HbaHandle hba = HbaHandle::at(adapterIndex);
  if (!hba) return RM_STATUS_ERROR_INVALID_HANDLE;

  const AdapterPorts ports(__func__, hba.get(), *board);
  uint32_t count = 0;
  if (const RM_STATUS status = ports.count(count).value_or(RM_STATUS_ERROR_BUSY)) return status;
  for (uint32_t index = 0; index < count; ++index) {
    HBA_PORTATTRIBUTES port{};
    const auto status = ports.read(index, port);
    if (!status) return RM_STATUS_ERROR_BUSY;
    if (*status != HBA_STATUS_OK || (port.PortWWN != wwpn && port.NodeWWN != wwpn)) continue;
    if (!isOnFabric(port)) return RM_STATUS_ERROR_LINK_DOWN;
    return IssueCtPassthruV3Low(wwpn, request, response, adapterIndex, *board);
  }
  return RM_STATUS_ERROR_LINK_UNAVAILABLE;
}

RM_STATUS IssueCtPassthruV2(HBA_NAME unused, MutableBytes request, MutableBytes response) {
  const uint32_t adapterCount = GetNumberOfHbaAdapters();
  for (uint32_t adapterIndex = 0; adapterIndex < adapterCount; ++adapterIndex) {
    const uint32_t board = CvnHbaApiBrdNumToBrdNum(adapterIndex);
    if (board == RM_NO_BOARD) continue;
    const HbaHandle hba = HbaHandle::at(adapterIndex);
    if (!hba) continue;
    const AdapterPorts ports(__func__, hba.get(), board);
    uint32_t count = 0;
    ports.count(count);
    for (uint32_t index = 0; index < count; ++index) {
      HBA_PORTATTRIBUTES port{};
      if (ports.read(index, port) != HBA_STATUS_OK || !isOnFabric(port)) continue;
      if (getsAccept(unused, request, response, adapterIndex, board)) return RM_STATUS_OK;
    }
  }
  return RM_STATUS_ERROR_LINK_UNAVAILABLE;
}

}  // namespace hbarm

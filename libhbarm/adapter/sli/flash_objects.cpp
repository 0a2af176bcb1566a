#include "adapter/sli/flash_objects.h"

#include "adapter/sli/sli_config.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

enum OpCode : uint8_t { READ_OBJECT = 0xAB, WRITE_OBJECT = 0xAC, READ_OBJECT_LIST = 0xAD, DELETE_OBJECT = 0xAE };

/// The body that all four commands begin with.
struct SLI_CFG_OBJECT_REQ {
  uint32_t control;  ///< The desired length with flags above it; for a listing, the count and the first index.
  uint32_t offset;
  std::array<uint8_t, 104> name;
};

constexpr uint32_t kPciResetCapable = 1u << 29;
constexpr uint32_t kNoCommit = 1u << 30;
constexpr uint32_t kEndOfFile = 1u << 31;

constexpr size_t kLongestName = 103;
constexpr size_t kLongestDirectoryName = 102;

constexpr uint32_t kDeleteLength = sizeof(SLI_CFG_OBJECT_REQ);
constexpr uint32_t kQueryLength = kDeleteLength + 4;     // With a count of host buffers,
constexpr uint32_t kTransferLength = kQueryLength + 12;  // and with one of them.
constexpr uint32_t kPiece = 1024;
constexpr uint32_t kDelayMs = 300'000;

constexpr uint32_t kNoSuchObject = 0xA0;

struct WriteRefusal {
  uint32_t additionalStatus;
  RM_STATUS result;
  const char* reason;
};

constexpr WriteRefusal kWriteRefusals[] = {
    {0xA2, RM_STATUS_ERROR_INCOMP_IMAGE,
     "An attempt was made to write an object with data that is incompatible with the physical device"},
    {0x56, RM_STATUS_ERROR_SIGNATURE_INVALID, "Invalid Digital Signature"},
    {0x57, RM_STATUS_ERROR_SIGNATURE_MISSING, "Missing Digital Signature"},
    {0x58, RM_STATUS_ERROR_DOWNLOAD_PROHIBITED, "Firmware download disabled"},
    {0xE1, RM_STATUS_ERROR_SIGNATURE_MISSING_OR_WRONG, "Bad magic number in subfile header"},
    {0xEB, RM_STATUS_ERROR_FIRMWARE_NOT_FOR_MODEL, "This firmware version is not supported on this HBA model"},
    {0xEC, RM_STATUS_ERROR_PORT_SYNC,
     "The operation could not be completed because one or more ports are not running the most recent firmware image"},
};
constexpr WriteRefusal kOtherWriteRefusal{0, RM_STATUS_ERROR, "General error"};

enum ChangeStatus : uint8_t {
  kNothingNeeded = 0,
  kNeedsReboot = 1,
  kNeedsFirmwareReset = 2,
  kNeedsPortReset = 3,
  kNeedsAdapterReset = 4,
  kNeedsPciReset = 5,
};

bool isValid(std::string_view name, size_t longest = kLongestName) { return !name.empty() && name.size() <= longest; }

int widthOf(std::string_view name) { return static_cast<int>(name.size()); }

void setBody(SLI_CFG_MBOX& command, std::string_view name, uint32_t control = 0, uint32_t offset = 0) {
  SLI_CFG_OBJECT_REQ body{control, offset};
  SwapString(body.name, name);
  command.request().write(body);
}

SLI_CFG_MBOX transferCommand(OpCode opCode, uint32_t size, std::string_view name, uint32_t control, uint32_t offset) {
  auto command = SLI_CFG_MBOX::withHostBuffer({.opCode = opCode, .request_length = kTransferLength}, size);
  setBody(command, name, control, offset);
  return command;
}

bool failed(const SliCompletion& done) { return done.hlkStatus != HLK_OK || done.status != 0; }

bool objectIsMissing(const SliCompletion& done) {
  return done.status == kSliFailed && done.additionalStatus == kNoSuchObject;
}

/// For every command but a write.
RM_STATUS issue(const char* function, uint32_t board, std::string_view name, SLI_CFG_MBOX& command) {
  const SliCompletion done = command.issue(board, kDelayMs);
  if (!failed(done)) return RM_STATUS_OK;
  traceText(LogBit::Commands, "[%s]Error reading %.*s: hlkStatus %d, rsp status x%04x, rsp additionalStatus x%04x\n",
            function, widthOf(name), name.data(), done.hlkStatus, done.status, done.additionalStatus);
  return objectIsMissing(done) ? RM_STATUS_ERROR_INVALID_HANDLE : RM_STATUS_ERROR;
}

RM_STATUS readPieces(uint32_t board, std::string_view name, MutableBytes object, uint32_t& length) {
  for (bool endOfFile = false; length < object.size() && !endOfFile;) {
    const auto desired = static_cast<uint32_t>(std::min<size_t>(object.size() - length, kPiece));
    auto command = transferCommand(READ_OBJECT, kPiece, name, desired, length);
    if (!command) return RM_STATUS_ERROR;
    traceText(LogBit::Commands,
              "[SLI_CFG_ReadObject]Call HLK_IssueMboxWithRetryV2 for %.*s object: readOffset: 0x%x, "
              "desiredReadLength: %d, hostBufferDescriptorCount: %d, hostBufferSize: %d, request_length: %d\n",
              widthOf(name), name.data(), length, desired, 1, kPiece, kTransferLength);
    if (const RM_STATUS status = issue("SLI_CFG_ReadObject", board, name, command)) return status;

    ByteReader in = command.response();
    const uint32_t actual = in.le32();
    endOfFile = (in.le32() & kEndOfFile) != 0;
    traceText(LogBit::Commands, "[SLI_CFG_ReadObject]pReadSubRsp->actualReadLength: 0x%x\n", actual);
    if (actual > desired) return RM_STATUS_ERROR_MORE_DATA;
    if (actual == 0) return RM_STATUS_ERROR;
    copyBytes(object.subspan(length, actual), command.hostBuffer());
    length += actual;
  }
  return RM_STATUS_OK;
}

RM_STATUS resultOfFailedWrite(const SliCompletion& done) {
  if (done.status != kSliFailed) return RM_STATUS_ERROR;
  if (objectIsMissing(done)) return RM_STATUS_ERROR_INVALID_HANDLE;
  const WriteRefusal* refusal = &kOtherWriteRefusal;
  for (const WriteRefusal& known : kWriteRefusals) {
    if (known.additionalStatus == done.additionalStatus) refusal = &known;
  }
  traceText(LogBit::Commands, "[SLI_CFG_WriteObject] %s:pWriteSubRsp->additionalStatus: 0x%x\n", refusal->reason,
            done.additionalStatus);
  return refusal->result;
}

struct WriteResponse {
  uint32_t actualLength;
  uint8_t changeStatus;
  uint8_t flags;
};

RM_STATUS writePiece(uint32_t board, std::string_view name, Bytes piece, uint32_t offset, uint32_t flags,
                     WriteResponse& response) {
  const auto desired = static_cast<uint32_t>(piece.size());
  auto command = transferCommand(WRITE_OBJECT, kPiece, name, desired | flags, offset);
  if (!command) return RM_STATUS_ERROR_NO_MEMORY;
  copyBytes(command.hostBuffer(), piece);
  if ((flags & kEndOfFile) != 0) {
    traceText(LogBit::Commands,
              "[SLI_CFG_WriteObject]Call HLK_IssueMboxWithRetryV2 for %.*s object: writeOffset: 0x%x, "
              "desiredWriteLength: %d, hostBufferDescriptorCount: %d, hostBufferSize: %d, request_length: %d\n",
              widthOf(name), name.data(), offset, desired, 1, kPiece, kTransferLength);
  }

  const SliCompletion done = command.issue(board, kDelayMs);
  if (failed(done)) {
    traceText(LogBit::Commands,
              "[SLI_CFG_WriteObject]Error writing %.*s object: writeOffset: 0x%x, desiredWriteLength: %d, "
              "hostBufferDescriptorCount: %d, hostBufferSize: %d, request_length: %d, hlkStatus %d, "
              "rsp status x%04x, rsp additionalStatus x%04x\n",
              widthOf(name), name.data(), offset, desired, 1, kPiece, kTransferLength, done.hlkStatus, done.status,
              done.additionalStatus);
    return resultOfFailedWrite(done);
  }
  response = command.response().read<WriteResponse>();
  return RM_STATUS_OK;
}

RM_STATUS resetNeededAfter(const WriteResponse& last, bool pciReset) {
  const bool csf = (last.flags & 1) != 0;
  traceText(LogBit::Commands, "[SLI_CFG_WriteObject]pWriteSubRsp->change_status: 0x%x\n", last.changeStatus);
  switch (last.changeStatus) {
    case kNothingNeeded: return RM_STATUS_OK;
    case kNeedsReboot: return RM_RAW_REBOOT_REQUIRED;
    case kNeedsFirmwareReset:
      traceText(LogBit::Commands, "[SLI_CFG_WriteObject] bPciResetSupport: %d, pWriteSubRsp->csf: 0x%x\n", pciReset,
                csf);
      if (!csf) return RM_RAW_RESET_REQUIRED;
      return pciReset ? RM_RAW_PCI_RESET_REQUIRED : RM_RAW_RESET_REQUIRED_CHANGES_PENDING;
    case kNeedsPortReset:
    case kNeedsAdapterReset: return RM_RAW_RESET_REQUIRED;
    case kNeedsPciReset:
      traceText(LogBit::Commands, "[SLI_CFG_WriteObject] bPciResetSupport: %d, status: 0x%x\n", pciReset,
                RM_RAW_PCI_RESET_REQUIRED);
      return RM_RAW_PCI_RESET_REQUIRED;
    default: return RM_STATUS_ERROR;
  }
}

}  // namespace

void SwapString(MutableBytes field, std::string_view name) { ByteWriter(field).put(bytesOf(name)).u8(0); }

RM_STATUS SLI_CFG_GetObjectListCount(uint8_t board, std::string_view directory, uint32_t& count) {
  count = 0;
  if (!isValid(directory, kLongestDirectoryName)) return RM_STATUS_ERROR_ARG;
  if (!IsIssueMboxV2ExtSupported(board)) return RM_STATUS_ERROR_NOT_SUPPORTED;

  auto command = SLI_CFG_MBOX::embedded({.opCode = READ_OBJECT_LIST, .request_length = kQueryLength});
  setBody(command, directory);
  if (const RM_STATUS status = issue("SLI_CFG_GetObjectListCount", board, directory, command)) return status;
  count = command.response().le16();
  return RM_STATUS_OK;
}

RM_STATUS SLI_CFG_ListObjects(uint32_t board, std::span<SLI_CFG_OBJECT_ENTRY> entries, std::string_view directory,
                              uint32_t& count) {
  count = 0;
  uint32_t total = 0;
  if (const RM_STATUS status = SLI_CFG_GetObjectListCount(board, directory, total)) return status;
  if (total > entries.size()) {
    count = total;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  if (entries.data() == nullptr) return RM_STATUS_ERROR_ARG;
  if (!IsIssueMboxV2ExtSupported(board)) return RM_STATUS_ERROR_NOT_SUPPORTED;

  constexpr uint32_t kAsked = 1;
  for (; count < total; ++count) {
    auto command = transferCommand(READ_OBJECT_LIST, sizeof(SLI_CFG_OBJECT_ENTRY), directory, count << 16 | kAsked, 0);
    if (!command) return RM_STATUS_ERROR;
    if (const RM_STATUS status = issue("SLI_CFG_ListObjects", board, directory, command)) return status;
    const uint32_t returned = command.response().le16();
    if (returned > kAsked) {
      traceText(LogBit::Commands, "[SLI_CFG_ListObjects]Error reading %.*s, Actual Count %d > Requested count %d\n",
                widthOf(directory), directory.data(), returned, kAsked);
    }
    if (returned != kAsked) return RM_STATUS_ERROR;
    copyBytes(mutableBytesOf(entries[count]), command.hostBuffer());
  }
  return RM_STATUS_OK;
}

RM_STATUS SLI_CFG_GetObjectSize(uint8_t board, std::string_view name, uint32_t& size) {
  size = 0;
  if (!isValid(name)) return RM_STATUS_ERROR_ARG;
  if (!IsIssueMboxV2ExtSupported(board)) return RM_STATUS_ERROR_NOT_SUPPORTED;

  auto command = SLI_CFG_MBOX::embedded({.opCode = READ_OBJECT, .request_length = kQueryLength});
  setBody(command, name);
  if (const RM_STATUS status = issue("SLI_CFG_GetObjectSize", board, name, command)) return status;
  size = command.response().le32();
  traceText(LogBit::Commands, "[SLI_CFG_GetObjectSize] %.*s size: 0x%x\n", widthOf(name), name.data(), size);
  return RM_STATUS_OK;
}

RM_STATUS SLI_CFG_ReadObject(uint32_t board, std::string_view name, MutableBytes buffer, uint32_t& length) {
  length = 0;
  uint32_t size = 0;
  if (const RM_STATUS status = SLI_CFG_GetObjectSize(board, name, size)) return status;
  if (size == 0) return RM_STATUS_OK;
  if (buffer.size() % 4 != 0) return RM_STATUS_ERROR_ARG;
  if (buffer.size() < size) {
    length = size;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  if (!IsIssueMboxV2ExtSupported(board)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  return readPieces(board, name, buffer.first(size), length);
}

RM_STATUS SLI_CFG_WriteObject(uint32_t board, std::string_view name, Bytes data, uint32_t& written, bool commit) {
  written = 0;
  if (!isValid(name)) return RM_STATUS_ERROR_ARG;
  if (data.empty()) return RM_STATUS_OK;
  if (data.size() % 4 != 0) return RM_STATUS_ERROR_INCOMP_IMAGE;
  if (!IsIssueMboxV2ExtSupported(board)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const bool pciReset = IsPciBusResetSupported(board);
  const uint32_t lastFlags = kEndOfFile | (pciReset ? kPciResetCapable : 0);

  WriteResponse response{};
  while (written < data.size()) {
    const Bytes remaining = data.subspan(written);
    const Bytes piece = remaining.first(std::min<size_t>(remaining.size(), kPiece));
    const uint32_t flags = (commit ? 0 : kNoCommit) | (piece.size() == remaining.size() ? lastFlags : 0);
    if (const RM_STATUS status = writePiece(board, name, piece, written, flags, response)) return status;

    written += response.actualLength;
    if (response.actualLength > piece.size()) {
      traceText(LogBit::Commands, "[SLI_CFG_WriteObject]Error: Actual length %d > Request length %d \n",
                response.actualLength, static_cast<uint32_t>(piece.size()));
      return RM_STATUS_ERROR;
    }
    if (response.actualLength == 0) return RM_STATUS_ERROR;
  }
  return resetNeededAfter(response, pciReset);
}

RM_STATUS SLI_CFG_DeleteObject(uint32_t board, std::string_view name) {
  if (!isValid(name)) return RM_STATUS_ERROR_ARG;
  if (!IsIssueMboxV2ExtSupported(board)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  auto command = SLI_CFG_MBOX::embedded({.opCode = DELETE_OBJECT, .request_length = kDeleteLength});
  setBody(command, name);
  return issue("SLI_CFG_DeleteObject", board, name, command);
}

}  // namespace hbarm

#include "cna/kettor/firmware.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/buffer.h"
#include "base/file.h"
#include "base/unwaiting_open.h"
#include "cna/kettor/maintenance.h"
#include "cna/kettor/transport.h"
#include "runtime/log.h"
#include "runtime/other_users.h"

namespace hbarm {
namespace {

// The numbers in both are in the wire's order.
struct kettor_image_hdr_t {
  uint32_t unexamined0[2];
  uint32_t version;
  uint32_t file_length;
  uint32_t image_length;
  uint32_t unexamined1[2];
  uint32_t checksum_offset;
};

struct kettor_version_hdr_t {
  uint32_t padded;
  uint32_t type;
  uint32_t version;
  uint32_t checksum;
};

struct DownloadHead {
  KettorCode code;
  uint32_t length;
  uint32_t imageType;
};

enum Check : uint32_t {
  kWholeWords = 1,
  kFileLength,
  kChecksum,
  kVersion,
  kChecksumOffset,
  kPaddingFlag,
  kPlainImageLength,
  kPaddedImageLength,
  kImageType,
};

uint32_t unreadable() {
  rm_fprintf(LogFp, "\nKettor Firmware File Open Error:");
  return kKettorFileUnreadable;
}

uint32_t failed(Check check, const char* finding) {
  rm_fprintf(LogFp, "\nKettor Firmware File Validation Error:\nError %d: %s", check, finding);
  return kKettorFileUnreadable + check;
}

uint32_t wrongLength(uint32_t stated, uint32_t actual) {
  const uint32_t status = failed(kFileLength, "kettor_image_hdr_t.file_length != file size: ");
  rm_fprintf(LogFp, "Int=%d, Ext=%d", stated, actual);
  return status;
}

uint32_t wrongChecksum(uint32_t stored, uint32_t computed) {
  const uint32_t status = failed(kChecksum, "32-bit XOR Checksum Error: ");
  rm_fprintf(LogFp, "CS(internal)=0x%08X, CS(computed)=0x%08X", wireOrder(stored), wireOrder(computed));
  return status;
}

uint32_t xorOfWords(Bytes bytes) {
  uint32_t sum = 0;
  for (ByteReader in(bytes); in.remaining() >= 4;) sum ^= in.le32();
  return sum;
}

uint32_t checkImage(Bytes file, uint32_t* imageType) {
  const auto length = static_cast<uint32_t>(file.size());
  ByteReader in(file);
  const auto header = in.read<kettor_image_hdr_t>();
  if (!in.ok() || wireOrder(header.file_length) != length) return wrongLength(wireOrder(header.file_length), length);

  const uint32_t bodyLength = length - sizeof(kettor_version_hdr_t);
  const auto trailer = in.at(bodyLength).read<kettor_version_hdr_t>();
  const uint32_t checksum = xorOfWords(file.first(bodyLength));
  if (checksum != trailer.checksum) return wrongChecksum(trailer.checksum, checksum);

  if (header.version != trailer.version) {
    return failed(kVersion, "kettor_image_hdr_t.version != kettor_version_hdr_t.version");
  }
  if (wireOrder(header.checksum_offset) != length - sizeof trailer.checksum) {
    return failed(kChecksumOffset, "kettor_image_hdr_t.checksum_offset != file size minus 4 bytes");
  }

  const uint32_t padded = wireOrder(trailer.padded);
  const uint32_t imageLength = wireOrder(header.image_length);
  constexpr const char* kBadImageLength = "kettor_image_hdr_t.image_length: invalid";
  if (padded > 1) return failed(kPaddingFlag, "kettor_version_hdr_t.padded: invalid");
  if (padded == 0 && imageLength != bodyLength) return failed(kPlainImageLength, kBadImageLength);
  if (padded == 1 && imageLength >= bodyLength) return failed(kPaddedImageLength, kBadImageLength);

  const uint32_t type = wireOrder(trailer.type);
  if (type != 1 && type != 2) return failed(kImageType, "kettor_version_hdr_t.type: invalid");
  *imageType = type;
  return RM_STATUS_OK;
}

bool readAll(const Stream& file, MutableBytes into) {
  return std::fread(into.data(), 1, into.size(), file.get()) == into.size();
}

/// Reads the open file into `contents`, after `headroom` bytes for what goes before it on the wire, and checks what it
/// read: that, and nothing read again, is what a download sends.
uint32_t readChecked(const char* path, Descriptor file, size_t headroom, Buffer& contents, uint32_t* imageType,
                     uint32_t* fileLength) {
  traceKettor("\nEPT: VerifyKettorFirmwareFile: \n pFileName=%s", path);
  struct stat facts {};
  if (!file || fstat(file.get(), &facts) != 0 || !S_ISREG(facts.st_mode)) return unreadable();
  *fileLength = static_cast<uint32_t>(facts.st_size);
  if (facts.st_size % 4 != 0) return failed(kWholeWords, "File Size is not mod-4");
  if (static_cast<uint64_t>(facts.st_size) + sizeof(DownloadHead) > UINT32_MAX) return wrongLength(0, *fileLength);

  const Stream stream = streamOf(std::move(file), "r");
  if (!stream) return unreadable();
  contents = Buffer(headroom + *fileLength);
  if (!contents) return RM_STATUS_ERROR_MALLOC;
  const MutableBytes image = contents.bytes().subspan(headroom);
  return readAll(stream, image) ? checkImage(image, imageType) : unreadable();
}

/// The image in the repository, which a download flashes: as the import copies only into a folder of the process's
/// own that no other user may change, only such a folder gives one, and a link at its name is not followed.
Descriptor openRepositoryImage(const char* path) {
  const std::filesystem::path at(path);
  const Descriptor folder = openOwnFolder(at.has_parent_path() ? at.parent_path().string() : ".");
  if (!folder) return {};
  constexpr int kImageFlags = O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  return Descriptor(openat(folder.get(), at.filename().c_str(), kImageFlags));
}

RM_STATUS attemptDownload(uint32_t board, MutableBytes request, const DownloadHead& head) {
  RM_STATUS status = RM_STATUS_OK;
  if (!debugging(DebugBit::ResetKettorBeforeDownload))
    status = CRM_KettorCmd_SetMode(board, RM_KETTOR_MODE_MAINTENANCE);
  if (status != RM_STATUS_OK) return status;

  // Anew for each attempt, as sending leaves the head in the wire's order.
  ByteWriter(request).write(head);
  status = sendKettorRequest(board, request, sizeof head / 4);
  return status == RM_STATUS_OK ? CRM_KettorCmd_Reset(board, RM_KETTOR_IMAGE_OPERATIONAL) : status;
}

/// An operational image that cannot take the download gives way to the golden one, once.
RM_STATUS download(uint32_t board, MutableBytes request, const DownloadHead& head) {
  RM_STATUS status = RM_STATUS_OK;
  if (debugging(DebugBit::ResetKettorBeforeDownload)) status = CRM_KettorCmd_Reset(board, RM_KETTOR_IMAGE_GOLDEN);
  if (status != RM_STATUS_OK || attemptDownload(board, request, head) == RM_STATUS_OK) return status;

  status = CRM_KettorCmd_Reset(board, RM_KETTOR_IMAGE_GOLDEN);
  return status == RM_STATUS_OK ? attemptDownload(board, request, head) : status;
}

}  // namespace

uint32_t VerifyKettorFirmwareFile(const char* path, uint32_t* imageType, uint32_t* fileLength) {
  Buffer contents;
  return readChecked(path, openWithoutWaiting(path, O_RDONLY), 0, contents, imageType, fileLength);
}

RM_STATUS MapKettorFwDownloadStatus(uint32_t status) {
  if (status == RM_STATUS_OK || status == RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER) return status;
  if (status == kKettorFileUnreadable) return RM_STATUS_ERROR_OPENING_RESOURCE;
  const bool faultyFile = status > kKettorFileUnreadable && status <= kKettorFileUnreadable + kImageType;
  return faultyFile ? RM_STATUS_ERROR_BAD_CHECKSUM : RM_STATUS_ERROR;
}

}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_KettorDownload(uint32_t board, const char* path, uint32_t /*unused*/) try {
  if (!isSabrelWith(board, Feature::CeeDownload)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  DownloadHead head{KettorCode::Download};
  Buffer request;
  const uint32_t fault =
      readChecked(path, openRepositoryImage(path), sizeof head, request, &head.imageType, &head.length);
  if (fault != RM_STATUS_OK) return fault;
  traceKettor("\nReturned file size = %d.\nMallocSize = %zu.", head.length, head.length + sizeof head);
  return download(board, request.bytes(), head);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS RM_VerifyKettorFirmwareFileA(const char* path) {
  uint32_t imageType = 0;
  uint32_t length = 0;
  return MapKettorFwDownloadStatus(VerifyKettorFirmwareFile(path, &imageType, &length));
}

RM_STATUS RM_VerifyKettorFirmwareFileW(const char* path) { return RM_VerifyKettorFirmwareFileA(path); }

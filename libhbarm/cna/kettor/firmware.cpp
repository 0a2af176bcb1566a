#include "cna/kettor/firmware.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "base/buffer.h"
#include "base/file.h"
#include "base/unwaiting_open.h"
#include "cna/kettor/maintenance.h"
#include "cna/kettor/transport.h"
#include "runtime/files/other_users.h"
#include "runtime/log.h"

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

/// What the checks need of the words of a file, taken in as it is read: the XOR of those before the trailer, and the
/// trailer itself.
class ImageDigest {
 public:
  explicit ImageDigest(uint32_t length) : bodyLength_(length - sizeof(kettor_version_hdr_t)) {}

  /// The next bytes of the file, whole words.
  void take(Bytes piece) {
    for (ByteReader in(piece); in.remaining() >= 4; offset_ += 4) {
      const uint32_t word = in.le32();
      if (offset_ < bodyLength_) {
        checksum_ ^= word;
      } else {
        copyBytes(mutableBytesOf(trailer_).subspan(offset_ - bodyLength_), bytesOf(word));
      }
    }
  }

  uint32_t bodyLength() const { return bodyLength_; }
  uint32_t checksum() const { return checksum_; }
  const kettor_version_hdr_t& trailer() const { return trailer_; }

 private:
  uint32_t bodyLength_;
  uint32_t offset_ = 0;
  uint32_t checksum_ = 0;
  kettor_version_hdr_t trailer_{};
};

/// The checks after the header's own claim of the file's length, in their order, for a file that has been read whole.
uint32_t checkRead(const kettor_image_hdr_t& header, const ImageDigest& digest, uint32_t* imageType) {
  const kettor_version_hdr_t& trailer = digest.trailer();
  if (digest.checksum() != trailer.checksum) return wrongChecksum(trailer.checksum, digest.checksum());

  if (header.version != trailer.version) {
    return failed(kVersion, "kettor_image_hdr_t.version != kettor_version_hdr_t.version");
  }
  const uint32_t length = digest.bodyLength() + sizeof trailer;
  if (wireOrder(header.checksum_offset) != length - sizeof trailer.checksum) {
    return failed(kChecksumOffset, "kettor_image_hdr_t.checksum_offset != file size minus 4 bytes");
  }

  const uint32_t padded = wireOrder(trailer.padded);
  const uint32_t imageLength = wireOrder(header.image_length);
  constexpr const char* kBadImageLength = "kettor_image_hdr_t.image_length: invalid";
  if (padded > 1) return failed(kPaddingFlag, "kettor_version_hdr_t.padded: invalid");
  if (padded == 0 && imageLength != digest.bodyLength()) return failed(kPlainImageLength, kBadImageLength);
  if (padded == 1 && imageLength >= digest.bodyLength()) return failed(kPaddedImageLength, kBadImageLength);

  const uint32_t type = wireOrder(trailer.type);
  if (type != 1 && type != 2) return failed(kImageType, "kettor_version_hdr_t.type: invalid");
  *imageType = type;
  return RM_STATUS_OK;
}

bool readAll(int file, MutableBytes into) {
  while (!into.empty()) {
    const ssize_t got = read(file, into.data(), into.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    into = into.subspan(static_cast<size_t>(got));
  }
  return true;
}

/// The file's length and its header, read first: a file too short or too long to be an image, or whose header claims
/// another length, is refused before anything more of it is read or anything is allocated by its size.
uint32_t readHeader(const char* path, int file, uint32_t* fileLength, kettor_image_hdr_t* header) {
  traceKettor("\nEPT: VerifyKettorFirmwareFile: \n pFileName=%s", path);
  struct stat facts {};
  if (file < 0 || fstat(file, &facts) != 0 || !S_ISREG(facts.st_mode)) return unreadable();
  *fileLength = static_cast<uint32_t>(facts.st_size);
  if (facts.st_size % 4 != 0) return failed(kWholeWords, "File Size is not mod-4");
  // Too short to hold the header and the trailer, or too long for the length word of the download's request.
  const auto size = static_cast<uint64_t>(facts.st_size);
  if (size < sizeof *header || size + sizeof(DownloadHead) > UINT32_MAX) return wrongLength(0, *fileLength);

  if (!readAll(file, mutableBytesOf(*header))) return unreadable();
  const uint32_t claimed = wireOrder(header->file_length);
  return claimed == *fileLength ? RM_STATUS_OK : wrongLength(claimed, *fileLength);
}

/// Checks a file without keeping it: the rest goes through a buffer of a fixed size.
uint32_t checkFile(const char* path, Descriptor file, uint32_t* imageType, uint32_t* fileLength) {
  constexpr size_t kPiece = 64 * 1024;
  kettor_image_hdr_t header{};
  const uint32_t fault = readHeader(path, file.get(), fileLength, &header);
  if (fault != RM_STATUS_OK) return fault;

  ImageDigest digest(*fileLength);
  digest.take(bytesOf(header));
  Buffer piece(kPiece);
  if (!piece) return RM_STATUS_ERROR_MALLOC;
  for (size_t left = *fileLength - sizeof header; left > 0;) {
    const MutableBytes next = piece.bytes().first(std::min(left, kPiece));
    if (!readAll(file.get(), next)) return unreadable();
    digest.take(next);
    left -= next.size();
  }
  return checkRead(header, digest, imageType);
}

/// Reads the file into `contents`, after `headroom` bytes for what goes before it on the wire, and checks what it read:
/// that, and nothing read again, is what a download sends.
uint32_t readChecked(const char* path, Descriptor file, size_t headroom, Buffer& contents, uint32_t* imageType,
                     uint32_t* fileLength) {
  kettor_image_hdr_t header{};
  const uint32_t fault = readHeader(path, file.get(), fileLength, &header);
  if (fault != RM_STATUS_OK) return fault;

  contents = Buffer(headroom + *fileLength);
  if (!contents) return RM_STATUS_ERROR_MALLOC;
  const MutableBytes image = contents.bytes().subspan(headroom);
  copyBytes(image, bytesOf(header));
  if (!readAll(file.get(), image.subspan(sizeof header))) return unreadable();
  ImageDigest digest(*fileLength);
  digest.take(image);
  return checkRead(header, digest, imageType);
}

/// The image in the repository, which a download flashes: as the import copies only into a folder of the process's
/// own that no other user may change, only such a folder gives one, and a link at its name is not followed.
Descriptor openRepositoryImage(const char* path) {
  const std::filesystem::path at(path);
  const Descriptor folder = openOwnFolder(at.has_parent_path() ? at.parent_path().string() : ".");
  if (!folder) return {};
  // Nor is a device or a pipe there opened.
  return openRegularFileAt(folder.get(), at.filename().c_str(), O_RDONLY | O_NOFOLLOW);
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
  return checkFile(path, openRegularFile(path), imageType, fileLength);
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

RM_STATUS RM_VerifyKettorFirmwareFileA(const char* path) try {
  uint32_t imageType = 0;
  uint32_t length = 0;
  const uint32_t status = VerifyKettorFirmwareFile(path, &imageType, &length);
  // Without the memory to read it through, the file cannot be read now; that says nothing against it.
  return status == RM_STATUS_ERROR_MALLOC ? RM_STATUS_ERROR_OPENING_RESOURCE : MapKettorFwDownloadStatus(status);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_OPENING_RESOURCE;
}

RM_STATUS RM_VerifyKettorFirmwareFileW(const char* path) { return RM_VerifyKettorFirmwareFileA(path); }

#include "firmware/image/key_trailer.h"

#include "base/text.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

struct KeyTrailer {
  uint32_t mark;
  uint8_t forAdapter[108];
  KekName name;
};
static_assert(sizeof(KeyTrailer) == 264);

constexpr uint32_t kHasTrailer = 0x10;  ///< In a program's flags.

/// A trailer is the last thing before the check word.
constexpr uint32_t kTrailerAndCheckWord = sizeof(KeyTrailer) + sizeof(uint32_t);

uint32_t checkTrailer(ImageFile& file, TrailerPlace place) {
  if (place.status != RM_STATUS_OK) return place.status;
  bool marked = false;
  return ValidateKekIdFromImage(file, place.offset, marked) == RM_STATUS_OK && marked ? RM_STATUS_OK
                                                                                      : RM_RAW_NOT_SIGNED;
}

}  // namespace

std::optional<size_t> findKek(std::string_view name) {
  for (size_t index = 0; index < kKekNames.size(); ++index) {
    if (name.starts_with(kKekNames[index])) return index;
  }
  return std::nullopt;
}

TrailerPlace trailerOfAwc(const AifHeader& header) {
  if (header.rosize != 0) return {.offset = header.rosize - kTrailerAndCheckWord};
  traceText(LogBit::Commands, "[AuthenticateAWC] Failed reading KEK from AWC image\n");
  return {.status = RM_RAW_FILE_READ};
}

TrailerPlace trailerOfPrg(const PrgHeader& header, bool readOneWordEarly) {
  if ((header.flags & kHasTrailer) == 0) return {.status = RM_RAW_NOT_SIGNED};
  return {.offset = header.bodyLength - (readOneWordEarly ? uint32_t{sizeof(KeyTrailer)} : kTrailerAndCheckWord)};
}

TrailerPlace trailerOfFwc(ImageFile& file) {
  PrgHeader header{};
  if (const uint32_t status = file.keepingPosition([&] { return ReadPRGImageHeader(file, header); })) {
    return {.status = status};
  }
  if ((header.flags & kHasTrailer) == 0) return {.status = RM_RAW_NOT_SIGNED};
  // The program in an FWC area has no check word of its own.
  return {.offset = uint32_t{sizeof header} + header.bodyLength - uint32_t{sizeof(KeyTrailer)}};
}

uint32_t ReadKekIdFromImage(ImageFile& file, KekName& name, uint32_t offset, bool& marked) {
  const auto here = file.position();
  if (!here || !file.seek(*here + offset)) {
    traceText(LogBit::Commands, "[ReadKekIdFromPRG] Failed seeking file pointer\n");
    return RM_RAW_FILE_READ;
  }
  KeyTrailer trailer{};
  if (const uint32_t status = file.readBytes(mutableBytesOf(trailer))) return status;
  if (trailer.mark != 0) marked = true;
  name = trailer.name;
  return RM_STATUS_OK;
}

uint32_t ValidateKekIdFromImage(ImageFile& file, uint32_t offset, bool& marked) {
  return file.keepingPosition([&] {
    KekName name{};
    if (ReadKekIdFromImage(file, name, offset, marked) != RM_STATUS_OK) return RM_STATUS_AUTH_STATUS_GENERAL_ERROR;
    if (findKek(textOf(name))) return RM_STATUS_OK;
    traceText(LogBit::Commands, "[ValidateKekIdFromImage] Error: Target KEK ID for download was not known.\n");
    return RM_STATUS_AUTH_STATUS_GENERAL_ERROR;
  });
}

uint32_t IsAuthenticated_AWC(ImageFile& file, const AifHeader& header) {
  return checkTrailer(file, trailerOfAwc(header));
}

uint32_t IsAuthenticated_PRG(ImageFile& file, const PrgHeader& header, bool readOneWordEarly) {
  return checkTrailer(file, trailerOfPrg(header, readOneWordEarly));
}

uint32_t IsAuthenticated_FWC(ImageFile& file) { return checkTrailer(file, trailerOfFwc(file)); }

void traceUnsignedArea(const char* function, const char* kind, const AifHeader& header) {
  traceText(LogBit::Commands,
            "[%s] %s: ERROR_IMAGE_NOT_DIGITALLY_SIGNED.(AVersion: 0x%x). Returning Incorrect FW Sig...\n", function,
            kind, header.AVersion);
}

void traceUnsignedProgram(const char* function, const char* kind, const PrgHeader& header) {
  traceText(LogBit::Commands,
            "[%s] %s: ERROR_IMAGE_NOT_DIGITALLY_SIGNED.(Type: 0x%x, ID: 0x%x). Returning Incorrect FW Sig...\n",
            function, kind, header.type(), header.idByte());
}

}  // namespace hbarm

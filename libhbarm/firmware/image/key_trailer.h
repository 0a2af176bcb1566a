// The trailer with which an image for the Nordel family names the key-encryption key (KEK) it was prepared under.
// Every function here works from the file's position and, but for ReadKekIdFromImage, leaves it as it was.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "firmware/image/absolute_image.h"

namespace hbarm {

/// The KEKs that the library knows. The first is the adapter's factory default.
inline constexpr std::array<std::string_view, 3> kKekNames{"VORKAD DEFAULT DOWNLOAD KEK", "VORKAD DOWNLOAD KEK 1",
                                                           "VORKAD DOWNLOAD KEK 2"};

/// Not terminated when it fills the field.
using KekName = std::array<char, 152>;

/// The index of the known KEK whose name begins `name`.
std::optional<size_t> findKek(std::string_view name);

/// How far behind the file's position a trailer lies, or why there is none.
struct TrailerPlace {
  uint32_t status = RM_STATUS_OK;
  uint32_t offset = 0;
};

// For a file that stands behind the area's or the program's header.
TrailerPlace trailerOfAwc(const AifHeader& header);
TrailerPlace trailerOfPrg(const PrgHeader& header, bool readOneWordEarly = false);
TrailerPlace trailerOfFwc(ImageFile& file);

/// Reads the trailer `offset` bytes on. `marked` is set, and never cleared, when the trailer marks the image as
/// authenticated, which also asks for a zeroize after the download.
uint32_t ReadKekIdFromImage(ImageFile& file, KekName& name, uint32_t offset, bool& marked);

/// RM_STATUS_AUTH_STATUS_GENERAL_ERROR unless that trailer can be read and names a known KEK.
uint32_t ValidateKekIdFromImage(ImageFile& file, uint32_t offset, bool& marked);

// 0 for a marked trailer that names a known KEK; RM_RAW_NOT_SIGNED, or a file error, otherwise.
uint32_t IsAuthenticated_AWC(ImageFile& file, const AifHeader& header);
uint32_t IsAuthenticated_PRG(ImageFile& file, const PrgHeader& header, bool readOneWordEarly);
uint32_t IsAuthenticated_FWC(ImageFile& file);

/// The log's line for an AWC or FWC area that is refused for its trailer.
void traceUnsignedArea(const char* function, const char* kind, const AifHeader& header);

/// The same for a program.
void traceUnsignedProgram(const char* function, const char* kind, const PrgHeader& header);

}  // namespace hbarm

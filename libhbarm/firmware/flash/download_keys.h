// A Nordel adapter takes an image only while it holds the key-encryption key (KEK) that the image was prepared under.
#pragma once

#include "firmware/image/key_trailer.h"

namespace hbarm {

/// The ids and keys of KEK 1 and 2, which the installation shares with the adapter firmware: the lines "Kek1Id",
/// "Kek1Key", "Kek2Id" and "Kek2Key" with 8 and 40 bytes in hexadecimal. It is ignored unless only root has access.
inline constexpr char kDownloadKeysPath[] = "/etc/cim/vorkad/vorkadDownloadKeys";

struct ADL_KEK_ENTRY {
  uint32_t flags;
  uint32_t predecessor;  ///< The KEK that the adapter must hold before it takes this one.
  std::array<uint8_t, 8> kek_id;
  std::array<uint8_t, 40> kek;
  std::string_view name;
};

// These three answer RM_STATUS_ERROR_NOT_SUPPORTED for an adapter without the security command, and
// RM_STATUS_AUTH_STATUS_GENERAL_ERROR for every other failure.

uint32_t SetDownloadKek(uint32_t board, const ADL_KEK_ENTRY& entry);
uint32_t GetDownloadKekId(uint32_t board, KekName& name, uint32_t& length);

/// Installs, one over the other, the KEKs that lead from the adapter's to the one named.
uint32_t ProcessKek(uint32_t board, std::string_view target);

// Each brings the adapter to the KEK of the image whose header the file stands behind; the position stays. `zeroize`
// is set when the image asks for ZeroizeSecurityData after its download.
uint32_t AuthenticateAWC(uint32_t board, ImageFile& file, const AifHeader& header, bool& zeroize);
uint32_t AuthenticatePRG(uint32_t board, ImageFile& file, const PrgHeader& header, bool& zeroize);
uint32_t AuthenticateFWC(uint32_t board, ImageFile& file, bool& zeroize);

/// RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS when the adapter is ready afterwards and so needs no reset, otherwise 0. A
/// failed command is only logged.
uint32_t ZeroizeSecurityData(uint32_t board);

}  // namespace hbarm

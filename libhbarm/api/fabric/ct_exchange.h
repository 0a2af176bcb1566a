// Common Transport requests to the fabric's services. A preamble is four words in the host's order while the library
// builds or reads it; the payload behind it is always big-endian.
#pragma once

#include <hbarm/types.h>

#include "base/bytes.h"

namespace hbarm {

struct CtPreamble {
  uint8_t inId[3];
  uint8_t revision;
  uint8_t reserved0;
  uint8_t options;
  uint8_t gsSubtype;
  uint8_t gsType;
  uint16_t maxSize;
  uint16_t code;  ///< The command, or kCtAccept or kCtReject.
  uint8_t vendorUnique;
  uint8_t explanation;
  uint8_t reason;
  uint8_t reserved1;
};
static_assert(sizeof(CtPreamble) == 16);

inline constexpr uint16_t kCtReject = 0x8001;
inline constexpr uint16_t kCtAccept = 0x8002;

// Reasons of a reject.
inline constexpr uint8_t kCtUnableToPerform = 9;
inline constexpr uint8_t kCtCommandNotSupported = 11;

/// All zero when the buffer is too short for one.
inline CtPreamble preambleOf(Bytes buffer) { return ByteReader(buffer).read<CtPreamble>(); }

enum class CtKind : uint32_t {
  ManagementV2 = 1,
  Vendor = 2,
  DeviceManagement = 3,
  NameServer = 4,
  ManagementV3 = 5,
  FabricObject = 6,
  TraceRoute = 7,
};

/// Allocates both buffers zeroed, and writes the preamble of the kind. CT_Cleanup frees them.
RM_STATUS CT_Prep(uint8_t** request, uint8_t** response, uint32_t requestSize, uint32_t responseSize, CtKind kind);
RM_STATUS CT_Cleanup(uint8_t* request, uint8_t* response);

/// Owns the two buffers of one command.
class CtExchange {
 public:
  CtExchange(CtKind kind, uint16_t command, uint32_t requestSize, uint32_t responseSize);
  CtExchange(const CtExchange&) = delete;
  CtExchange& operator=(const CtExchange&) = delete;
  ~CtExchange() { CT_Cleanup(request_.data(), response_.data()); }

  /// The allocation's.
  RM_STATUS status() const { return status_; }
  ByteWriter payload() { return ByteWriter(request_, sizeof(CtPreamble)); }
  RM_STATUS sendFrom(HBA_NAME wwpn);
  CtPreamble answer() const { return preambleOf(response_); }
  Bytes response() const { return response_; }

 private:
  MutableBytes request_;
  MutableBytes response_;
  RM_STATUS status_;
};

/// Sends from the port of that name. A reject is RM_STATUS_OK too. The request's preamble is left in network order.
RM_STATUS IssueCtPassthruV3(HBA_NAME wwpn, MutableBytes request, MutableBytes response);

/// Sends from one online port after another until one gets an accept. The name is not used.
RM_STATUS IssueCtPassthruV2(HBA_NAME unused, MutableBytes request, MutableBytes response);

// One send: through the driver, and through the HBA API.
RM_STATUS IssueCtPassthruV3Low(HBA_NAME unused, MutableBytes request, MutableBytes response, uint32_t adapterIndex,
                               uint32_t board);
RM_STATUS IssueCtPassthruV2Low(HBA_NAME unused, MutableBytes request, MutableBytes response, uint32_t adapterIndex,
                               uint32_t board);

}  // namespace hbarm

#include "diag/procedures/approved_transceivers.h"

#include "base/bytes.h"
#include "base/text.h"

namespace hbarm {
namespace {

struct ApprovedModule {
  std::string_view vendor;
  std::string_view partNumber;
  std::string_view lowestRevision;
  uint8_t cableLength;  ///< 0: any.
};

// The three lists are placeholders: an owner replaces them with the modules that have been qualified.
constexpr ApprovedModule kModules[] = {
    {"VORKAD", "VKS-08SW", "B", 0},   {"VORKAD", "VKS-16SW", "A", 0},
    {"VORKAD", "VKS-16LW", "A", 0},   {"VORKAD", "VKS-32SW", "A", 0},
    {"VORKAD", "VKS-32LW", "C", 0},   {"VORKAD", "VKS-64SW", "A", 0},
    {"VORKAD", "VKQ-128SW", "A", 0},  {"OPTRAVEL", "OT16-SR", "2", 0},
    {"OPTRAVEL", "OT32-SR", "1", 0},  {"SIMULATED OPTICS", "SO-SW-850", "A1", 0},
    {"LUMIDRAN", "LD-AOC16", "A", 3}, {"LUMIDRAN", "LD-AOC16", "A", 5},
    {"LUMIDRAN", "LD-AOC32", "B", 3},
};
constexpr std::string_view kCertifiableParts[] = {"VKS-", "VKQ-", "OT16-", "OT32-", "OT64-", "LD-SFP"};
constexpr std::string_view kCertificationMarks[] = {"VORKAD CERTIFIED", "VORKAD.CERTIFIED"};

// In page A0.
constexpr size_t kCableLengthOffset = 18;
constexpr size_t kVendorAreaOffset = 96;
constexpr size_t kMarkSize = 16;

bool isCertified(const RM_SFF_DATA& transceiver) {
  const std::string_view partNumber = textOf(transceiver.summary.VendorPN);
  const std::string_view mark = ByteReader(transceiver.pageA0, kVendorAreaOffset).text(kMarkSize);
  return std::any_of(std::begin(kCertifiableParts), std::end(kCertifiableParts),
                     [partNumber](std::string_view prefix) { return partNumber.starts_with(prefix); }) &&
         std::find(std::begin(kCertificationMarks), std::end(kCertificationMarks), mark) !=
             std::end(kCertificationMarks);
}

}  // namespace

bool isApprovedForDPort(const RM_SFF_DATA& transceiver) {
  const RM_LMSD_SUMMARY& summary = transceiver.summary;
  bool tooOld = false;
  for (const ApprovedModule& row : kModules) {
    if (!textOf(summary.VendorName).starts_with(row.vendor) || !textOf(summary.VendorPN).starts_with(row.partNumber))
      continue;
    // Only the first character of a revision orders it.
    if (summary.VendorRev[0] < row.lowestRevision.front()) {
      tooOld = true;
    } else if (row.cableLength == 0 || row.cableLength == transceiver.pageA0[kCableLengthOffset]) {
      return true;
    }
  }
  return !tooOld && isCertified(transceiver);
}

}  // namespace hbarm

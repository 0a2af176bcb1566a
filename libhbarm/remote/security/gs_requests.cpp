// The two forms of a management request in FC-CT, and which of its commands count as active.
#include <hbarm/secure_management.h>

#include <cstdlib>

#include "base/bytes.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

constexpr uint32_t kGs3HeaderSize = 104;
constexpr uint32_t kGs4HeaderSize = 240;
constexpr uint32_t kGs4Growth = kGs4HeaderSize - kGs3HeaderSize;

constexpr size_t kRevisionOffset = 3;
constexpr size_t kOptionsOffset = 5;
constexpr size_t kCommandOffset = 10;

constexpr uint8_t kGs3Revision = 2;
constexpr uint8_t kGs4Revision = 3;
constexpr uint8_t kBasicOptions = 0x20;
constexpr uint8_t kVendorPreamble = 0x04;

/// What a GS4 header holds between its options and its command.
constexpr uint8_t kGs4Service[] = {0x10, 0x0A, 0x00, 0x40};

struct CommandRange {
  uint16_t first;
  uint16_t last;
};

constexpr uint16_t kNarrowMode = 1;

constexpr CommandRange kAlwaysActive[] = {{0x012D, 0x012D}, {0x031A, 0x031A}, {0x0451, 0x0451}, {0x0456, 0x0458},
                                          {0x0602, 0x0602}, {0x0604, 0x0604}, {0x0704, 0x0705}};

constexpr CommandRange kActiveUnlessNarrow[] = {
    {0x0111, 0x0114}, {0x0117, 0x011C}, {0x011E, 0x011E}, {0x0122, 0x0123}, {0x0125, 0x0126}, {0x012C, 0x012C},
    {0x012E, 0x012E}, {0x0133, 0x0133}, {0x0136, 0x0136}, {0x0138, 0x0138}, {0x0149, 0x0149}, {0x0151, 0x0151},
    {0x0163, 0x0167}, {0x0172, 0x0174}, {0x0177, 0x0177}, {0x0187, 0x0187}, {0x018A, 0x018B}, {0x01E2, 0x01E2},
    {0x01E6, 0x01E6}, {0x01EA, 0x01EA}, {0x01F1, 0x01F3}, {0x01F5, 0x01F5}, {0x01F7, 0x01F7}, {0x01F9, 0x01FA},
    {0x01FF, 0x01FF}, {0x0315, 0x0319}, {0x031F, 0x0320}, {0x0324, 0x0325}, {0x0329, 0x032B}, {0x032E, 0x032E},
    {0x0330, 0x0334}, {0x0336, 0x0337}, {0x0339, 0x033A}, {0x0402, 0x0402}, {0x0404, 0x0404}, {0x0406, 0x0406},
    {0x0408, 0x0408}, {0x040A, 0x040A}, {0x040E, 0x040E}, {0x0410, 0x0410}, {0x0414, 0x0414}, {0x0416, 0x0416},
    {0x0431, 0x0431}, {0x045A, 0x045C}, {0x0707, 0x0707}, {0x0760, 0x0760}, {0x0770, 0x0770}};

bool isListed(std::span<const CommandRange> ranges, uint16_t command) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [command](CommandRange range) { return command >= range.first && command <= range.last; });
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS convertGs3ToGs4(uint8_t** request, uint32_t* length) {
  const Bytes gs3(*request, *length);
  if ((ByteReader(gs3, kOptionsOffset).u8() & kVendorPreamble) != 0) {
    traceLine(LogBit::Security, "\nSM_FormatSecurityClient: ERROR: vendor specific preamble present on gs3.");
    return RM_STATUS_ERROR_GS_CONVERSION;
  }
  if (gs3.size() < kGs3HeaderSize) {
    traceLine(LogBit::Security, "\nSM_FormatSecurityClient: ERROR: command size less than required.");
    traceText(LogBit::Security, "size=%08x", *length);
    return RM_STATUS_ERROR_GS_CONVERSION;
  }

  const size_t size = gs3.size() + kGs4Growth;
  auto* gs4 = size <= UINT32_MAX ? static_cast<uint8_t*>(std::calloc(size, 1)) : nullptr;
  if (gs4 == nullptr) {
    traceLine(LogBit::Security, "\nSM_FormatSecurityClient: ERROR: malloc failed.");
    return RM_STATUS_ERROR;
  }
  ByteWriter out({gs4, size});
  out.at(kRevisionOffset).u8(kGs4Revision);
  out.at(kOptionsOffset).u8(kBasicOptions | kVendorPreamble).put(kGs4Service);
  out.at(kCommandOffset).le16(ByteReader(gs3, kCommandOffset).le16());
  out.at(kGs4HeaderSize).put(gs3.subspan(kGs3HeaderSize));

  *request = gs4;
  *length += kGs4Growth;
  return RM_STATUS_OK;
}

RM_STATUS convertGs4ToGs3(uint8_t* request, uint32_t* length) {
  if (*length < kGs4HeaderSize) return RM_STATUS_ERROR_INVALID_CT_FORMAT;
  const MutableBytes bytes(request, *length);
  copyBytes(bytes.subspan(kGs3HeaderSize), bytes.subspan(kGs4HeaderSize));
  bytes[kRevisionOffset] = kGs3Revision;
  bytes[kOptionsOffset] = kBasicOptions;
  *length -= kGs4Growth;
  return RM_STATUS_OK;
}

uint32_t isActiveGsCommand(uint32_t command, uint32_t mode) {
  const auto code = static_cast<uint16_t>(command);
  return isListed(kAlwaysActive, code) ||
         (static_cast<uint16_t>(mode) != kNarrowMode && isListed(kActiveUnlessNarrow, code));
}

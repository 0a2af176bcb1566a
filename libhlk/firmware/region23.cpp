#include "firmware/region23.h"

#include "driver_info.h"
#include "firmware/regions.h"
#include "transport/log.h"

namespace hlk {
namespace {

constexpr uint32_t kRegion23 = 23;
constexpr std::string_view kSignature = "RG23";
constexpr uint32_t kVersion = 1;
constexpr size_t kRecordsAt = 8;
constexpr size_t kTagSize = 2;
constexpr size_t kShortestData = 8;
constexpr int kRecordsInDefault = 4;

struct RecordHeader {
  size_t dataSize() const { return size_t{words} * 4; }

  RecordType type;
  uint8_t words;
  uint8_t tag[kTagSize];
};

bool isKnown(RecordType type) {
  return type == RecordType::FcoeParameters || type == RecordType::ConnectList || type == RecordType::LinkState ||
         type == RecordType::End;
}

bool isSound(const Region23& image) {
  ByteReader in(image);
  if (in.text(kSignature.size()) != kSignature || in.le32() != kVersion) return false;
  size_t dataBefore = 0;
  for (int i = 0; i < kRecordsInDefault; ++i) {
    const auto header = in.skip(dataBefore).read<RecordHeader>();
    if (!in.ok() || !isKnown(header.type)) return false;
    dataBefore = header.dataSize();
  }
  return true;
}

/// Bytes from the end record's last onwards are left as they are.
void writeDefault(Region23& image) {
  constexpr uint8_t kDefaultFcMap[] = {0x0E, 0xFC, 0x00, 0, 0, 0, 0, 0};
  constexpr uint8_t kLinkEnabled[] = {kLinkEntryInUse, 0, 1, 0, 0xFF, 0, 0, 0};

  ByteWriter out(image);
  out.put(bytesOf(kSignature)).le32(kVersion);
  out.write(RecordType::FcoeParameters).u8(kParametersWords).u8(kParametersVersion).u8(kVlanValid).put(kDefaultFcMap);
  out.write(RecordType::ConnectList).u8(kConnectListWords).le16(0).fill(size_t{kConnectListWords} * 4);
  out.write(RecordType::LinkState).u8(sizeof kLinkEnabled / 4).le16(kLinkStateMark).put(kLinkEnabled);
  out.write(RecordType::End).fill(2);
}

RegionPath pathFor(uint32_t sliLevel) { return sliLevel >= HLK_SLI_4 ? RegionPath::Callbacks : RegionPath::Mailboxes; }

uint32_t fcoeSetRegion23(uint32_t board, const Region23& image) { return updateRegion(board, kRegion23, image); }

uint32_t LegacySetRegion23(uint32_t board, const Region23& image) {
  return updateRegionByMailbox(board, kRegion23, image);
}

}  // namespace

uint32_t GetRegion23(uint32_t board, Region23& image, uint32_t sliLevel) {
  image = {};
  uint32_t length = 0;
  const uint32_t status = readRegion(board, pathFor(sliLevel), kRegion23, image, length);
  if (status != HLK_OK && !isAbsent(status)) return HLK_ERROR;
  if (status != HLK_OK || length != image.size() || !isSound(image)) writeDefault(image);
  return HLK_OK;
}

uint32_t setRegion23(uint32_t board, const Region23& image, uint32_t sliLevel) {
  return pathFor(sliLevel) == RegionPath::Callbacks ? fcoeSetRegion23(board, image) : LegacySetRegion23(board, image);
}

std::optional<Region23Record> searchRegion23(Region23& image, RecordType type, SearchError& error) {
  error = SearchError::OutOfData;
  ByteReader in(image, kRecordsAt);
  for (auto header = in.read<RecordHeader>(); in.ok(); header = in.skip(header.dataSize()).read<RecordHeader>()) {
    if (header.type != type && header.type != RecordType::End) continue;
    trace(LogBit::Errors, "ERROR: %02X Found\n", static_cast<unsigned>(header.type));
    if (header.type == RecordType::End) {
      error = SearchError::EndRecord;
      break;
    }
    const size_t size = std::max(header.dataSize(), kShortestData);
    if (size > in.remaining()) break;
    const MutableBytes bytes(image);
    return Region23Record{header.words, bytes.subspan(in.position() - kTagSize, kTagSize),
                          bytes.subspan(in.position(), size)};
  }
  return std::nullopt;
}

}  // namespace hlk

using namespace hlk;

uint32_t HLK_InitR23(uint32_t board) {
  const auto level = sliLevelOf(board);
  if (!level) return HLK_ERROR;
  Region23 image{};
  writeDefault(image);
  return setRegion23(board, image, *level);
}

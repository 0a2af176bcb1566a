// Region 22, a table of fixed entries, and region 14. Their calls choose their path by the adapter's type.
#include <array>

#include "driver_info.h"
#include "firmware/regions.h"

namespace hlk {
namespace {

constexpr uint32_t kRegion14 = 14;
constexpr uint32_t kRegion22 = 22;
constexpr std::string_view kSignature = "RG22";
constexpr uint32_t kVersion = 1;
constexpr size_t kEntriesAt = 8;
constexpr uint32_t kMailboxStatusNoRegion = 0xFFFC;

using Region22 = std::array<uint8_t, 512>;

uint32_t choosePath(uint32_t board, RegionPath& path) {
  constexpr uint32_t kDravonFcoe = 0x0704;
  constexpr uint32_t kQuessaFcoe = 0x0714;
  uint32_t type = 0;
  const uint32_t status = get_hba_type(board, &type);
  path = type == kDravonFcoe || type == kQuessaFcoe ? RegionPath::Callbacks : RegionPath::Mailboxes;
  return status;
}

uint32_t updateConvergedRegion(uint32_t board, uint32_t region, Bytes data) {
  RegionPath path{};
  if (const uint32_t status = choosePath(board, path); status != HLK_OK) return status;
  return path == RegionPath::Callbacks ? updateRegion(board, region, data) : HLK_NOT_SUPPORTED;
}

uint32_t fcoeSetRegion22(uint32_t board, const Region22& image) {
  return updateConvergedRegion(board, kRegion22, image);
}

uint32_t LegacySetRegion22(uint32_t board, const Region22& image) {
  return updateRegionByMailbox(board, kRegion22, image);
}

uint32_t store(uint32_t board, RegionPath path, const Region22& image) {
  return path == RegionPath::Callbacks ? fcoeSetRegion22(board, image) : LegacySetRegion22(board, image);
}

uint32_t load(uint32_t board, RegionPath path, Region22& image) {
  uint32_t length = 0;
  if (const uint32_t status = readRegion(board, path, kRegion22, image, length); status != HLK_OK) return status;
  const bool sound = length == image.size() && ByteReader(image).text(kSignature.size()) == kSignature;
  return sound ? HLK_OK : HLK_REGION_DAMAGED;
}

Region22 freshRegion() {
  Region22 image{};
  ByteWriter(image).put(bytesOf(kSignature)).le32(kVersion);
  return image;
}

uint32_t loadOrCreate(uint32_t board, RegionPath path, Region22& image) {
  const uint32_t status = load(board, path, image);
  if (status == HLK_OK) return HLK_OK;
  if (!isAbsent(status) && status != kMailboxStatusNoRegion && status != HLK_REGION_DAMAGED) return HLK_ERROR;
  image = freshRegion();
  return store(board, path, image);
}

}  // namespace
}  // namespace hlk

using namespace hlk;

uint32_t HLK_GetRegion22(uint32_t board, HLK_REGION22* table, uint32_t* count) {
  RegionPath path{};
  if (const uint32_t status = choosePath(board, path); status != HLK_OK) return status;
  Region22 image{};
  if (const uint32_t status = load(board, path, image); status != HLK_OK) return status;

  *table = {};
  copyBytes(mutableBytesOf(*table), Bytes(image).subspan(kEntriesAt));
  *count = std::size(table->entries);
  return HLK_OK;
}

uint32_t HLK_SetRegion22(uint32_t board, const HLK_REGION22_ENTRY* entries, uint32_t count) {
  if (count > HLK_REGION22_MAX_ENTRIES) return HLK_MORE_DATA;
  RegionPath path{};
  if (const uint32_t status = choosePath(board, path); status != HLK_OK) return status;
  Region22 image{};
  if (const uint32_t status = loadOrCreate(board, path, image); status != HLK_OK) return status;

  ByteWriter(image, kEntriesAt).put(bytesAt(entries, count * sizeof *entries));
  return store(board, path, image);
}

uint32_t HLK_InitR22(uint32_t board) {
  RegionPath path{};
  if (const uint32_t status = choosePath(board, path); status != HLK_OK) return status;
  return store(board, path, freshRegion());
}

uint32_t HLK_SetRegion14(uint32_t board, const void* data) {
  return updateConvergedRegion(board, kRegion14, bytesAt(data, HLK_REGION14_SIZE));
}

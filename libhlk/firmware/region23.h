// Region 23: a chain of typed records with a port's FCoE and link settings.
#pragma once

#include <hlk/fcoe.h>

#include <array>
#include <optional>

#include "base/bytes.h"

namespace hlk {

using Region23 = std::array<uint8_t, 1024>;

enum class RecordType : uint8_t { FcoeParameters = 0xA0, ConnectList = 0xA1, LinkState = 0xA2, End = 0xFF };

inline constexpr uint8_t kParametersWords = 2;
inline constexpr uint8_t kParametersVersion = 1;
inline constexpr uint8_t kVlanValid = 0x01;
inline constexpr uint8_t kConnectListWords = 80;
inline constexpr uint16_t kLinkStateMark = 48;
inline constexpr uint8_t kLinkEntryInUse = 1;

/// A record's place in an image.
struct Region23Record {
  uint8_t words;
  MutableBytes tag;   ///< The two header bytes whose meaning depends on the type.
  MutableBytes data;  ///< At least 8 bytes, whatever `words` says.
};

/// The adapter's region, or the default one when that is absent or damaged.
uint32_t GetRegion23(uint32_t board, Region23& image, uint32_t sliLevel);
uint32_t setRegion23(uint32_t board, const Region23& image, uint32_t sliLevel);

enum class SearchError : uint8_t { OutOfData = 0xFC, EndRecord = 0xFD };

std::optional<Region23Record> searchRegion23(Region23& image, RecordType type, SearchError& error);

/// Hands `use` the record of that type and returns its result; `missing` when there is none.
template <class Use>
uint32_t withRecord(uint32_t board, uint32_t sliLevel, RecordType type, uint32_t missing, Region23& image, Use use) {
  if (const uint32_t status = GetRegion23(board, image, sliLevel); status != HLK_OK) return status;
  SearchError error{};
  const auto record = searchRegion23(image, type, error);
  return record ? use(*record) : missing;
}

template <class Read>
uint32_t readSetting(uint32_t board, uint32_t sliLevel, RecordType type, Read read) {
  Region23 image;
  return withRecord(board, sliLevel, type, HLK_ERROR, image, read);
}

/// Writes the region back when `change` gives HLK_OK.
template <class Change>
uint32_t changeSetting(uint32_t board, uint32_t sliLevel, RecordType type, Change change) {
  Region23 image;
  const uint32_t status = withRecord(board, sliLevel, type, HLK_FCOE_NO_RECORD, image, change);
  return status == HLK_OK ? setRegion23(board, image, sliLevel) : status;
}

}  // namespace hlk

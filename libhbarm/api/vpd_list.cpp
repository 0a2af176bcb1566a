// From the PCI resource format to the flat list of keyword entries, and walking that list.
#include "api/vpd.h"
#include "base/text.h"

namespace hbarm {
namespace {

constexpr uint8_t kReadOnlyArea = 0x90;
constexpr uint8_t kWritableArea = 0x91;
constexpr size_t kKeywordSize = sizeof(RM_VPD_ENTRY::keyword);
constexpr size_t kLongestValue = 255;

/// Each step returns false when the walk is over: at an entry that passes the input or the room.
class Converter {
 public:
  Converter(Bytes raw, MutableBytes list) : in_(raw), out_(list) {}

  /// The length of the list.
  size_t run() {
    while (convertResource()) {
    }
    return out_.position();
  }

 private:
  bool convertResource() {
    const uint8_t tag = in_.u8();
    const uint16_t length = in_.le16();
    switch (tag) {
      case RM_VPD_IDENTIFIER: return convertIdentifier(length);
      case kReadOnlyArea: return convertReadOnlyArea(in_.position() + length);
      case kWritableArea: return convertWritableField();
      default: return false;
    }
  }

  bool convertIdentifier(size_t length) {
    constexpr uint8_t kKeyword[] = {RM_VPD_IDENTIFIER, RM_VPD_IDENTIFIER};
    return emit(kKeyword, in_.text(length), std::min(length, kLongestValue));
  }

  bool convertReadOnlyArea(size_t end) {
    while (in_.position() < end) {
      const Bytes keyword = in_.take(kKeywordSize);
      if (!in_.ok()) return false;
      // The checksum field closes the area; what follows it is padding.
      if (keyword[0] == 0 || (keyword[0] == 'R' && keyword[1] == 'V')) break;
      const uint8_t length = in_.u8();
      // A length of 0 would end the list for its readers.
      if (!emit(keyword, in_.text(length), std::max<size_t>(length, 1))) return false;
    }
    return in_.at(end).ok();
  }

  /// Only the area's first field, whose value is shown as hexadecimal text.
  bool convertWritableField() {
    constexpr size_t kDigitsPerByte = 3;
    const Bytes keyword = in_.take(kKeywordSize);
    const Bytes value = in_.take(in_.u8());
    const size_t shown = std::min(value.size(), kLongestValue / kDigitsPerByte);
    std::array<char, kLongestValue + 1> text{};
    for (size_t at = 0; at < shown; ++at) formatInto(std::span(text).subspan(at * kDigitsPerByte), "%02x ", value[at]);
    return emit(keyword, textOf(text), shown * kDigitsPerByte);
  }

  bool emit(Bytes keyword, std::string_view value, size_t length) {
    if (!in_.ok() || sizeof(RM_VPD_ENTRY) + length > out_.remaining()) return false;
    out_.put(keyword).u8(static_cast<uint8_t>(length)).text(value, length);
    return true;
  }

  ByteReader in_;
  ByteWriter out_;
};

RM_STATUS convertInPlace(MutableBytes raw, size_t room) {
  if (raw.size() > RM_VPD_SIZE) return RM_STATUS_ERROR_INVALID_VALUE;
  if (raw.size() >= 4 && raw[0] != RM_VPD_IDENTIFIER && raw[3] == RM_VPD_IDENTIFIER) swapWords(raw);
  if (raw.empty() || raw[0] != RM_VPD_IDENTIFIER) return RM_STATUS_ERROR_INVALID_TAG;

  std::array<uint8_t, RM_VPD_SIZE> list{};
  const size_t length = Converter(raw, std::span(list).first(std::min(room, list.size()))).run();
  std::copy_n(list.begin(), std::max(length, raw.size()), raw.data());
  return RM_STATUS_OK;
}

}  // namespace

RM_STATUS convertVpd(MutableBytes buffer, size_t rawLength) {
  const MutableBytes raw = buffer.first(rawLength);
  std::ranges::fill(buffer.subspan(rawLength), 0);
  return convertInPlace(raw, buffer.size() - 1);  // The last byte is kept for the end of the list.
}

const RM_VPD_ENTRY* GetNextVpdEntry(const RM_VPD_ENTRY* entry, char* keyword, uint32_t keywordSize, char* value,
                                    uint32_t valueSize) {
  if (keywordSize < RM_VPD_KEYWORD_SIZE || valueSize < RM_VPD_VALUE_SIZE) return nullptr;
  const void* const start = entry;
  if (bytesAt(start, 1)[0] == 0 || entry->length == 0) return nullptr;
  const Bytes contents = bytesAt(entry + 1, entry->length);
  ByteWriter(mutableBytesAt(keyword, keywordSize)).fill(keywordSize).at(0).put(entry->keyword);
  ByteWriter(mutableBytesAt(value, valueSize)).fill(valueSize).at(0).put(contents);
  return static_cast<const RM_VPD_ENTRY*>(static_cast<const void*>(contents.data() + contents.size()));
}

std::vector<VpdField> vpdFieldsOf(Bytes list) {
  std::vector<VpdField> fields;
  for (ByteReader in(list);;) {
    const std::string_view keyword = in.text(kKeywordSize);
    const uint8_t length = in.u8();
    const std::string_view value = in.text(length);
    if (!in.ok() || keyword.empty() || length == 0) return fields;
    fields.push_back({keyword, value});
  }
}

}  // namespace hbarm

RM_STATUS CRM_ConvertVPD(void* buffer, uint32_t length) {
  return hbarm::convertInPlace(hbarm::mutableBytesAt(buffer, length), length);
}

const RM_VPD_ENTRY* RM_GetNextVpdEntry(const RM_VPD_ENTRY* entry, char* keyword, uint32_t keywordSize, char* value,
                                       uint32_t valueSize) {
  return hbarm::GetNextVpdEntry(entry, keyword, keywordSize, value, valueSize);
}

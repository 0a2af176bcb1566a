#include <hbarm/mal/values.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "base/bytes.h"
#include "mal/client/addresses.h"
#include "mal/client/node.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

using Row = MAL_PROPERTY_ROW;

enum class WhenBusy { Stop, FillRowAndStop, GoOn };

/// What sets one reader apart from the others.
struct Kind {
  /// False for a value so malformed that the call ends.
  bool (*convert)(const Row& row, Value& value);
  /// Fills a row that could not be read, and tells whether that counts as a failure.
  bool (*fill)(const Row& row);
  WhenBusy whenBusy = WhenBusy::Stop;
};

RM_STATUS readTable(const Kind& kind, MAL_TAG node, std::span<const Row> rows) {
  RM_STATUS lastFailure = RM_STATUS_OK;
  for (const Row& row : rows) {
    Value value;
    const RM_STATUS status = Node(node).read(row.name, value.buffer()).status();
    if (status == RM_STATUS_OK) {
      if (!kind.convert(row, value)) return RM_STATUS_ERROR;
    } else if (status == RM_STATUS_ERROR_BUSY && kind.whenBusy != WhenBusy::GoOn) {
      if (kind.whenBusy == WhenBusy::FillRowAndStop) kind.fill(row);
      return status;
    } else if (kind.fill(row)) {
      lastFailure = status;
    }
  }
  return lastFailure;
}

template <class Field>
void store(const Row& row, const Field& value) {
  std::memcpy(row.field, &value, sizeof value);
}

template <class Field>
bool fillWithZeros(const Row& row) {
  store(row, Field{});
  return true;
}

/// A row whose name is a leading part of a special name counts as that name.
bool standsFor(const Row& row, std::string_view special) { return special.starts_with(row.name); }

template <class Number>
bool convertDecimal(const Row& row, Value& value) {
  // Seven digits, not eight: agents compare with this very number.
  constexpr Number kNoTimeout = 0x0FFFFFFF;
  const std::string_view name = row.name;
  const bool noTimeout = value.view().starts_with("N/") && (name == "ETO" || name == "DefaultETO");
  store(row, noTimeout ? kNoTimeout : static_cast<Number>(parseDecimal(value)));
  return true;
}

template <class Number>
bool convertHexadecimal(const Row& row, Value& value) {
  if (const auto number = parseHexadecimal(value)) store(row, static_cast<Number>(*number));
  return true;
}

uint32_t triStateOf(std::string_view text) {
  constexpr FlagTexts kPairs[]{kYesNo, kEnabledDisabled, kTrueFalse, kCeeCin};
  for (const FlagTexts& pair : kPairs) {
    if (equalsIgnoringCase(text, pair.on)) return MAL_ON;
    if (equalsIgnoringCase(text, pair.off)) return MAL_OFF;
  }
  return MAL_UNKNOWN;
}

bool convertFlag(const Row& row, Value& value) {
  store(row, triStateOf(value.view()));
  return true;
}

bool fillFlag(const Row& row) {
  store(row, MAL_UNKNOWN);
  return false;
}

std::span<char> textField(const Row& row) { return {static_cast<char*>(row.field), row.width}; }

bool convertText(const Row& row, Value& value) {
  copyText(textField(row), value.view());
  return true;
}

bool fillTextRow(const Row& row) {
  struct Optional {
    std::string_view name;
    std::string_view fill;
  };
  constexpr Optional kOptionalRows[]{
      {"LogicalLinkStatus", kNoLinkStatus}, {"LUNSize", kNotAvailable},      {"BlockSize", kNotAvailable},
      {"PortSpeed", kNotAvailable},         {"PortMaxSpeed", kNotAvailable},
  };
  const auto* const optional = std::find_if(std::begin(kOptionalRows), std::end(kOptionalRows),
                                            [&row](const Optional& known) { return standsFor(row, known.name); });
  const bool required = optional == std::end(kOptionalRows);
  copyText(textField(row), required ? "" : optional->fill);
  return required;
}

bool convertIpv4(const Row& row, Value& value) {
  store(row, parseIpv4(value.view()));
  return true;
}

bool fillIpv6(const Row& row) {
  copyText(static_cast<MAL_IPV6_ADDRESS*>(row.field)->text, kNotAvailable);
  return true;
}

bool convertIpv6(const Row& row, Value& value) {
  auto& field = *static_cast<MAL_IPV6_ADDRESS*>(row.field);
  copyText(field.text, value.view());
  MAL_IPv6_StrToBin(value.buffer().data(), field.address);
  if (isIpv6AddressAllZeros(field.address)) fillIpv6(row);
  return true;
}

bool convertMac(const Row& row, Value& value) {
  return parseMac(value.view(), mutableBytesAt(row.field, MacBytes::extent));
}

bool fillMac(const Row& row) {
  fillWithZeros<std::array<uint8_t, MacBytes::extent>>(row);
  return !standsFor(row, "MACAddress");
}

constexpr Kind kInt{convertDecimal<uint32_t>, fillWithZeros<uint32_t>};
constexpr Kind kInt64{convertDecimal<uint64_t>, fillWithZeros<uint64_t>};
constexpr Kind kHex{convertHexadecimal<uint32_t>, fillWithZeros<uint32_t>};
constexpr Kind kHex64{convertHexadecimal<uint64_t>, fillWithZeros<uint64_t>};
// A busy row must not keep its zero, which would read as "off".
constexpr Kind kBool{convertFlag, fillFlag, WhenBusy::FillRowAndStop};
constexpr Kind kString{convertText, fillTextRow};
constexpr Kind kIpAddr{convertIpv4, fillWithZeros<std::array<uint8_t, Ipv4Bytes::extent>>};
constexpr Kind kIpV6Addr{convertIpv6, fillIpv6};
constexpr Kind kMacAddr{convertMac, fillMac, WhenBusy::GoOn};

}  // namespace

RM_STATUS MAL_GetIntProperties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows) {
  return readTable(kInt, node, {rows, count});
}

RM_STATUS MAL_GetInt64Properties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows) {
  return readTable(kInt64, node, {rows, count});
}

RM_STATUS MAL_GetHexProperties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows) {
  return readTable(kHex, node, {rows, count});
}

RM_STATUS MAL_GetHex64Properties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows) {
  return readTable(kHex64, node, {rows, count});
}

RM_STATUS MAL_GetBoolProperties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows) {
  return readTable(kBool, node, {rows, count});
}

RM_STATUS MAL_GetStringProperties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows) {
  return readTable(kString, node, {rows, count});
}

RM_STATUS MAL_GetIpAddrProperties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows) {
  return readTable(kIpAddr, node, {rows, count});
}

RM_STATUS MAL_GetIpV6AddrProperties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows) {
  return readTable(kIpV6Addr, node, {rows, count});
}

RM_STATUS MAL_GetMacAddrProperties(MAL_TAG node, uint32_t count, const MAL_PROPERTY_ROW* rows) {
  return readTable(kMacAddr, node, {rows, count});
}

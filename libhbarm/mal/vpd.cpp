// Vital product data, which the provider publishes in hexadecimal, split over numbered properties.
#include <hbarm/mal/controller.h>
#include <hbarm/mal/function.h>

#include <array>
#include <utility>

#include "mal/client/node.h"

using namespace hbarm::mal;

namespace {

constexpr size_t kVpdPieces = 9;
constexpr size_t kFruVpdPieces = 11;

template <size_t kPieces>
RM_STATUS readPieces(MAL_TAG object, const char* prefix, uint8_t* buffer, uint32_t* length) {
  std::array<Value, kPieces> names;
  std::array<Value, kPieces> pieces;
  std::array<MAL_PROPERTY_ROW, kPieces> rows{};
  for (uint32_t i = 0; i < kPieces; ++i) {
    names[i] = numbered(prefix, i);
    rows[i] = {names[i].c_str(), pieces[i].buffer().data(), MAL_VALUE_SIZE};
  }
  if (const RM_STATUS status = MAL_GetStringProperties(object, kPieces, rows.data())) return status;

  const uint32_t capacity = std::exchange(*length, 0);
  uint32_t total = 0;
  for (const Value& piece : pieces) {
    uint32_t size = capacity - total;
    if (const RM_STATUS status = MAL_StrToByteArray(buffer + total, piece.c_str(), &size)) return status;
    total += size;
  }
  *length = total;
  return RM_STATUS_OK;
}

RM_STATUS checkBuffer(const uint8_t* buffer, const uint32_t* capacity, uint32_t smallest) {
  if (buffer == nullptr || capacity == nullptr) return RM_STATUS_ERROR_ARG;
  return *capacity >= smallest ? RM_STATUS_OK : RM_STATUS_ERROR_MORE_DATA;
}

}  // namespace

RM_STATUS MAL_GetVPD(MAL_TAG function, uint8_t* buffer, uint32_t* length) {
  if (const RM_STATUS status = checkBuffer(buffer, length, MAL_VPD_SIZE)) return status;
  return Node(function).object("VPD").then(readPieces<kVpdPieces>, "VPDData", buffer, length).status();
}

RM_STATUS MAL_GetFRUVPD(MAL_TAG controller, uint8_t* buffer, uint32_t* length) {
  if (const RM_STATUS status = checkBuffer(buffer, length, MAL_FRU_VPD_SIZE)) return status;
  const Node vpd = Node(controller).object("FRUVPD");
  if (!vpd) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  return readPieces<kFruVpdPieces>(vpd.tag(), "FRUVPDData", buffer, length);
}

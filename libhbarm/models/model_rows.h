// The shape of the product list.
#pragma once

#include <cstdint>
#include <span>

namespace hbarm {

struct ModelTexts {
  const char* model;
  const char* family;
  const char* description;
  const char* baseModel = nullptr;  ///< Null where the whole family has one.
};

/// An id of 0 matches any: a row names all four, the device alone, or nothing.
struct ModelKey {
  uint16_t deviceId = 0;
  uint16_t vendorId = 0;
  uint16_t subsystemVendorId = 0;
  uint16_t subsystemId = 0;
};

struct ModelRow {
  ModelKey key;
  ModelTexts texts;
  ModelTexts twoPortTexts = {};  ///< Only where a two-port model has the same ids.
};

/// The first row that matches answers, and the last matches every adapter.
struct ModelFamily {
  bool (*accepts)(uint32_t deviceId);
  std::span<const ModelRow> rows;
  const char* baseModel = nullptr;
};

extern const ModelFamily kVellorModels;
extern const ModelFamily kQuessaModels;
extern const ModelFamily kDravonModels;
extern const ModelFamily kBrevikG6Models;
extern const ModelFamily kBrevikModels;
extern const ModelFamily kUlmarModels;
extern const ModelFamily kFennixModels;

}  // namespace hbarm

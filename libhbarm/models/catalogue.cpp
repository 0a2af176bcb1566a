#include "models/catalogue.h"

#include <algorithm>

#include "base/text.h"
#include "models/model_rows.h"

namespace hbarm {
namespace {

constexpr uint8_t kNamed = 0;
constexpr uint8_t kNotNamed = 1;

bool isComplete(const RM_ADAPTER_MODEL_DESC& record) {
  return std::min({record.model_size, record.model_family_size, record.description_size, record.base_model_size}) >=
             kModelTextSize &&
         std::min({record.device_id, record.vendor_id, record.subsys_device_id, record.subsys_vendor_id}) != 0;
}

bool matches(const ModelKey& key, const RM_ADAPTER_MODEL_DESC& record) {
  const auto fits = [](uint32_t wanted, uint32_t id) { return wanted == 0 || wanted == id; };
  return fits(key.deviceId, record.device_id) && fits(key.vendorId, record.vendor_id) &&
         fits(key.subsystemVendorId, record.subsys_vendor_id) && fits(key.subsystemId, record.subsys_device_id);
}

uint8_t lookUp(const ModelFamily& family, RM_ADAPTER_MODEL_DESC* record) {
  if (record == nullptr || !isComplete(*record) || !family.accepts(record->device_id)) return kNotNamed;
  for (const ModelRow& row : family.rows) {
    if (!matches(row.key, *record)) continue;
    const bool twoPorts = record->two_port_variant != 0 && row.twoPortTexts.model != nullptr;
    const ModelTexts& texts = twoPorts ? row.twoPortTexts : row.texts;
    copyText(record->model, texts.model);
    copyText(record->model_family, texts.family);
    copyText(record->description, texts.description);
    copyText(record->base_model, family.baseModel != nullptr ? family.baseModel : texts.baseModel);
    return kNamed;
  }
  return kNotNamed;
}

}  // namespace

uint8_t GetAdapterModelAndDesc(RM_ADAPTER_MODEL_DESC* record) {
  // Brevik accepts the G6 device too, so the G6 rows are asked first.
  for (const auto family : {GetVellorAdapterModelAndDesc, GetQuessaAdapterModelAndDesc, GetDravonAdapterModelAndDesc,
                            GetBrevikG6AdapterModelAndDesc, GetBrevikAdapterModelAndDesc, GetUlmarAdapterModelAndDesc,
                            GetFennixAdapterModelAndDesc}) {
    if (family(record) == kNamed) return kNamed;
  }
  return kNotNamed;
}

uint8_t GetVellorAdapterModelAndDesc(RM_ADAPTER_MODEL_DESC* record) { return lookUp(kVellorModels, record); }
uint8_t GetQuessaAdapterModelAndDesc(RM_ADAPTER_MODEL_DESC* record) { return lookUp(kQuessaModels, record); }
uint8_t GetDravonAdapterModelAndDesc(RM_ADAPTER_MODEL_DESC* record) { return lookUp(kDravonModels, record); }
uint8_t GetBrevikG6AdapterModelAndDesc(RM_ADAPTER_MODEL_DESC* record) { return lookUp(kBrevikG6Models, record); }
uint8_t GetBrevikAdapterModelAndDesc(RM_ADAPTER_MODEL_DESC* record) { return lookUp(kBrevikModels, record); }
uint8_t GetUlmarAdapterModelAndDesc(RM_ADAPTER_MODEL_DESC* record) { return lookUp(kUlmarModels, record); }
uint8_t GetFennixAdapterModelAndDesc(RM_ADAPTER_MODEL_DESC* record) { return lookUp(kFennixModels, record); }

}  // namespace hbarm

// Names an adapter from the PCI ids of one of its functions.
#pragma once

#include <cstdint>

namespace hbarm {

inline constexpr uint32_t kModelTextSize = 256;

struct RM_ADAPTER_MODEL_DESC {
  // The question. No id may be 0, and no size below kModelTextSize.
  uint32_t device_id;
  uint32_t vendor_id;
  uint32_t subsys_device_id;
  uint32_t subsys_vendor_id;
  uint32_t model_size;
  uint32_t model_family_size;
  uint32_t description_size;
  uint32_t base_model_size;
  uint32_t two_port_variant;  ///< Some Ulmar models share their ids with a two-port one.

  // The answer.
  char model[kModelTextSize];
  char model_family[kModelTextSize];
  char description[kModelTextSize];
  char base_model[kModelTextSize];
};

/// 0 with the four texts written. 1, and the record as it was, for a bad question or a device of no known family.
uint8_t GetAdapterModelAndDesc(RM_ADAPTER_MODEL_DESC* record);

// The same for one family each.
uint8_t GetVellorAdapterModelAndDesc(RM_ADAPTER_MODEL_DESC* record);
uint8_t GetQuessaAdapterModelAndDesc(RM_ADAPTER_MODEL_DESC* record);
uint8_t GetDravonAdapterModelAndDesc(RM_ADAPTER_MODEL_DESC* record);
uint8_t GetBrevikG6AdapterModelAndDesc(RM_ADAPTER_MODEL_DESC* record);
uint8_t GetBrevikAdapterModelAndDesc(RM_ADAPTER_MODEL_DESC* record);
uint8_t GetUlmarAdapterModelAndDesc(RM_ADAPTER_MODEL_DESC* record);
uint8_t GetFennixAdapterModelAndDesc(RM_ADAPTER_MODEL_DESC* record);

}  // namespace hbarm

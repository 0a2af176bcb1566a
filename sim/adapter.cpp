#include "sim/adapter.h"

#include <bit>

#include "platform/maker_ids.h"

namespace sim {
namespace {

enum Speed : uint32_t { k2G = 0x2, k10G = 0x4, k4G = 0x8, k8G = 0x10, k16G = 0x20, k32G = 0x40, k64G = 0x400 };

enum DriverFeature : uint64_t {
  kEveryBoard = 0x1 | 0x20 | 0x40,
  kPersistentLinkDown = 0x400,
  kOas = 0x2000,
  kBrelvo = 0x4000,
  kNvme = 0x8000,
  kBeaconDuration = 0x10000,
  kPciBusReset = 0x20000,
  kCongestion = 0x40000,
  kPersistentTopology = 0x80000,
  kLoopTopology = 0x100000,
};

constexpr uint64_t kOlderFeatures = kEveryBoard | kPersistentLinkDown;
constexpr uint64_t kG5Features = kOlderFeatures | kOas | kBeaconDuration;
constexpr uint64_t kG6Features =
    kG5Features | kBrelvo | kNvme | kPciBusReset | kCongestion | kPersistentTopology | kLoopTopology;

AdapterModel model(uint16_t deviceId, uint32_t sliLevel, uint64_t features, uint32_t speeds, const char* name,
                   const char* description) {
  return {.vendorId = maker::kVendorId,
          .deviceId = deviceId,
          .subsystemVendorId = maker::kVendorId,
          .subsystemId = deviceId,
          .sliLevel = sliLevel,
          .driverFeatures = features,
          .supportedSpeeds = speeds,
          .name = name,
          .description = description,
          .firmwareVersion = sliLevel == 4 ? "12.6.0.0" : "2.01A4",
          .bootCodeVersion = sliLevel == 4 ? "12.6.0.3" : "5.12a2"};
}

Wwn nameOf(uint64_t format, const Port& port) {
  const uint64_t oui = uint64_t{maker::kOui[0]} << 16 | uint64_t{maker::kOui[1]} << 8 | maker::kOui[2];
  return format << 48 | oui << 24 | (port.adapter.number + 1) << 8 | port.function;
}

}  // namespace

AdapterModel ulmar() {
  return model(0xF100, 3, kOlderFeatures, k2G | k4G | k8G, "VKU802", "Vorkad VKU802 8Gb 2-Port Fibre Channel Adapter");
}

AdapterModel brevikG5() {
  return model(0xE200, 4, kG5Features, k4G | k8G | k16G, "VKB162", "Vorkad VKB162 16Gb 2-Port Fibre Channel Adapter");
}

AdapterModel brevikG6() {
  return model(0xE300, 4, kG6Features, k8G | k16G | k32G, "VKB322", "Vorkad VKB322 32Gb 2-Port Fibre Channel Adapter");
}

AdapterModel fennix() {
  return model(0xF400, 4, kG6Features, k16G | k32G | k64G, "VKF642", "Vorkad VKF642 64Gb 2-Port Fibre Channel Adapter");
}

AdapterModel brevikFcoe() {
  return model(0xE260, 4, kOlderFeatures, k10G, "VKB102C", "Vorkad VKB102C 10Gb FCoE Adapter");
}

AdapterModel dravonFcoe() {
  return model(0x0704, 4, kOlderFeatures, k10G, "VKD102C", "Vorkad VKD102C 10Gb FCoE Adapter");
}

AdapterModel quessaFcoe() {
  return model(0x0714, 4, kOlderFeatures, k10G, "VKQ102C", "Vorkad VKQ102C 10Gb FCoE Adapter");
}

AdapterModel olderAdapter(uint16_t deviceId) {
  AdapterModel older = model(deviceId, 3, kOlderFeatures, k2G | k4G, "VKL401", "Vorkad VKL401 Fibre Channel Adapter");
  older.portCount = 1;
  return older;
}

Port::Port(Adapter& adapter, uint32_t function, uint32_t instance)
    : adapter(adapter),
      function(function),
      instance(instance),
      wwpn(nameOf(0x1000, *this)),
      wwnn(nameOf(0x2000, *this)),
      fcId(0x010000 | (instance + 1) << 8),
      speed(std::bit_floor(adapter.supportedSpeeds)),
      driverFeatures(adapter.driverFeatures),
      takesExtendedMailboxes(isSli4()) {}

bool Port::isSli4() const { return adapter.sliLevel == 4; }

Adapter::Adapter(const AdapterModel& model, uint32_t number, uint32_t firstInstance)
    : AdapterModel(model), number(number), pciBus(0x10 + number) {
  if (serialNumber.empty()) serialNumber = "VK" + std::to_string(26000001 + number);
  for (uint32_t function = 0; function < portCount; ++function) {
    ports.emplace_back(*this, function, firstInstance + function);
  }
}

}  // namespace sim

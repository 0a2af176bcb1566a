#include "sim/firmware/link/modules.h"

#include "sim/firmware/flash/regions.h"

namespace sim {
namespace {

using Pages = std::map<uint32_t, Data>;

constexpr uint8_t kOui[] = {0x02, 0x53, 0x4F};

/// Modules pad their texts with blanks.
void setPadded(Memory page, size_t at, size_t width, std::string text) {
  text.resize(width, ' ');
  page.setText(at, width, text);
}

Pages sfpPages(const Module& module) {
  Pages pages{{160, Data(256)}, {162, Data(256)}};
  const Memory identity(pages[160]);
  identity.setBytes(0, Data{0x03, 0x04, 0x07});  // A pluggable module with an LC connector.
  identity.setU8(10, module.speeds);
  setPadded(identity, 20, 16, module.vendor);
  identity.setBytes(37, kOui);
  setPadded(identity, 40, 16, module.partNumber);
  setPadded(identity, 56, 4, module.revision);
  identity.setBe16(60, module.nanometres);
  setPadded(identity, 68, 16, module.serialNumber);
  setPadded(identity, 84, 8, module.dateCode);
  identity.setU8(92, 0x68);  // It monitors itself.

  const Memory readings(pages[162]);
  readings.setBe16(96, static_cast<uint16_t>(module.temperature));
  readings.setBe16(98, module.vcc);
  readings.setBe16(100, module.txBias);
  readings.setBe16(102, module.txPower);
  readings.setBe16(104, module.rxPower);
  return pages;
}

const Seeds<Transceivers> kFactoryModules([](Adapter& adapter, Transceivers& cages) {
  for (const Port& port : adapter.ports) {
    cages.pages[port.function] = sfpPages({.serialNumber = adapter.serialNumber + "-" + std::to_string(port.function)});
  }
});

}  // namespace

void plugSfp(Adapter& adapter, uint32_t link, const Module& module) {
  adapter.part<Transceivers>().pages[link] = sfpPages(module);
}

void plugQsfp(Adapter& adapter, uint32_t link, const Module& module) {
  Pages& pages = adapter.part<Transceivers>().pages[link] = {{160, Data(256)}, {162, Data(256)}};
  const Memory page(pages[160]);
  page.setU8(0, 13);
  page.setBe16(22, static_cast<uint16_t>(module.temperature));
  page.setBe16(26, module.vcc);
  page.setBe16(34, module.rxPower);
  page.setBe16(42, module.txBias);
  page.setBytes(128, Data{13, 0x10, 0x0C});  // With an MPO connector.
  setPadded(page, 148, 16, module.vendor);
  page.setBytes(165, kOui);
  setPadded(page, 168, 16, module.partNumber);
  setPadded(page, 184, 2, module.revision);
  page.setBe16(186, static_cast<uint16_t>(module.nanometres * 20));
  setPadded(page, 196, 16, module.serialNumber);
  setPadded(page, 212, 8, module.dateCode);
  page.setU8(220, 0x08);
}

}  // namespace sim

#include "sim/firmware/link/trunks.h"

#include "sim/firmware/link/modules.h"
#include "sim/firmware/settings.h"
#include "sim/services/module.h"

namespace sim {

Adapter& addTrunkedFennix(Host& host, uint8_t links, uint8_t mode) {
  const uint32_t linksPerPort = 1u << mode;
  AdapterModel model = fennix();
  model.portCount = links / linksPerPort;
  Adapter& adapter = host.add(model);
  for (Port& port : adapter.ports) {
    const uint32_t members = mode == 0 ? 0 : ((1u << linksPerPort) - 1) << (port.function * linksPerPort);
    TrunkRecord& trunk = port.part<TrunkRecord>();
    trunk.links = static_cast<uint8_t>(members << 4 | members);  // Every member is up.
    trunk.value = static_cast<uint16_t>(64 * linksPerPort);
    PortSettings& settings = port.part<PortSettings>();
    settings.trunkMode = mode;
    settings.trunkBytes = {trunk.links, links, 0, mode};
  }
  for (uint32_t link = 0; link < links; ++link) plugSfp(adapter, link, {.serialNumber = "LINK" + std::to_string(link)});
  return adapter;
}

}  // namespace sim

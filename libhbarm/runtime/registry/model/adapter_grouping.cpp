#include <algorithm>

#include "adapter/sli/commands.h"
#include "base/text.h"
#include "runtime/registry/model/port_discovery.h"

namespace hbarm {
namespace {

using PortLabels = std::array<uint8_t, 4>;

bool isLetter(uint32_t code) { return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'); }

HbaAdapter& adapterFor(PortModel& model, const HbaPort& port) {
  for (const auto& adapter : model.adapters) {
    if (adapter->pciBus == port.pciBus && adapter->name == port.serialNumber) return *adapter;
  }
  return *model.adapters.emplace_back(std::make_unique<HbaAdapter>(port.serialNumber, port.pciBus));
}

/// FCoE functions are left to the converged manager.
void formAdapters(PortModel& model) {
  for (HbaPort* port : model.ports) {
    if (port->isFcoe()) continue;
    HbaAdapter& adapter = adapterFor(model, *port);
    adapter.ports.insert(port);
    adapter.brevik |= port->m_PortType == PortType::BrevikFc;
    adapter.fennix |= port->m_PortType == PortType::Fennix;
    port->adapter = &adapter;
  }
}

void readLabels(HbaAdapter& adapter, uint32_t board, PortLabels& labels) {
  SLI_CFG_GetPortName(board, labels, /*ofTrunkLinks=*/false);
  if (adapter.oemIndicatorRead) return;
  adapter.oemIndicator = static_cast<int32_t>(SLI_CFG_GetOEMIndicator(board));
  adapter.oemIndicatorRead = true;
}

void takeLabel(HbaPort& port, uint8_t label) {
  if (isLetter(label)) {
    port.portName = label;
  } else if (label >= '0' && label <= '9') {
    port.portName = label - '0';
  } else {
    port.portName = port.portNumber;
  }
  port.vpdPortNumber = port.portName;
  port.portNumberValid = true;
}

void namePorts(HbaAdapter& adapter) {
  PortLabels labels{};
  uint32_t index = 0;
  for (HbaPort* port : adapter.ports) {
    if (!port->isBrevikFcOrFennix()) {
      port->portName = port->portNumber = index;
    } else if (index < labels.size()) {
      if (index == 0) readLabels(adapter, port->board, labels);
      takeLabel(*port, labels[index]);
    }
    if (port->pciDeviceFunction == 0) {
      adapter.function0 = port;
      adapter.sortKey = port->portName;
    }
    ++index;
  }
}

std::string portNameListOf(const HbaAdapter& adapter) {
  std::string list;
  for (const HbaPort* port : adapter.ports) {
    list += isLetter(port->portName) ? formatText("%c", port->portName) : formatText("%d", port->portName);
  }
  return list;
}

void groupAsics(PortModel& model) {
  for (const auto& adapter : model.adapters) {
    if (!adapter->brevik) continue;
    if (isMissingSerialNumber(adapter->name)) {
      if (const HbaPort* first = adapter->function0)
        adapter->name = "TSN-" + hexText(Bytes(first->m_HbaName.wwn).subspan(2));
      continue;
    }
    const auto isSibling = [&](const auto& other) { return other != adapter && other->name == adapter->name; };
    if (std::ranges::none_of(model.adapters, isSibling)) continue;
    adapter->portNameList = portNameListOf(*adapter);
    joinAsicContainer(model.containers, *adapter);
  }
}

}  // namespace

void InitHBAMgmt(PortModel& model) {
  formAdapters(model);
  for (const auto& adapter : model.adapters) namePorts(*adapter);
  if (model.adapters.size() > 1) groupAsics(model);
  numberAsics(model.containers);
}

}  // namespace hbarm

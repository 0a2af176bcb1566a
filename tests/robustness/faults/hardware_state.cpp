/*
 * Flattens the simulated adapters and the property tree into one sorted map from a path-like name
 * to a byte string. hardwareState() takes the host's lock, walks from adapter to port to the parts
 * of a port, and adds the tree last. The helpers share nothing but the State passed in by
 * reference, each writing under the prefix it builds or is given, so two snapshots can be compared
 * piece by piece. Several pieces are built by appending, which needs a State that starts empty.
 */
#include "hardware_state.h"

#include "sim/driver/parameters.h"
#include "sim/firmware/flash/download.h"
#include "sim/firmware/flash/flash_objects.h"
#include "sim/firmware/flash/load_lists.h"
#include "sim/firmware/flash/names.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/link/link_diagnostics.h"
#include "sim/firmware/self_tests.h"
#include "sim/firmware/settings.h"
#include "sim/hbaapi/vendor_library.h"
#include "sim/kettor/asic.h"
#include "sim/services/auth.h"
#include "sim/services/firmware_log.h"
#include "sim/traffic/loopback.h"
#include "sim/zari/provider.h"

namespace test {
namespace {

using std::to_string;

// The last number asked for, not a count: the loop in addPort() runs from 0 to 32 inclusive.
constexpr uint32_t kLastRegion = 32;

// Takes the elements' memory as it lies, padding included, so the element type must be plain data:
// a member that points elsewhere would give an address instead of contents.
template <class Element>
std::string bytes(const std::vector<Element>& elements) {
  return {reinterpret_cast<const char*>(elements.data()), elements.size() * sizeof(Element)};
}

// The space after each number keeps neighbours apart: 1 and 12 give "1 12 ", 11 and 2 give "11 2
// ". A call without arguments does not compile, as the fold over + needs an operand.
template <class... Number>
std::string numbers(Number... each) {
  return ((to_string(each) + " ") + ...);
}

void addFlash(State& state, const std::string& at, sim::Port& port) {
  const auto& flash = port.part<sim::Flash>();
  for (const auto& [address, data] : flash.blocks) state[at + "flash block " + to_string(address)] = bytes(data);
  for (const auto& [number, data] : flash.areas) state[at + "flash area " + to_string(number)] = bytes(data);
  // An id that is listed without a recorded image gets the fixed word "old", so replacing or
  // deleting such a program still alters the map.
  for (const uint32_t id : port.part<sim::LoadLists>().flashIds()) {
    state[at + "program " + sim::zari::hex(id)] = flash.programs.contains(id) ? bytes(flash.programs.at(id)) : "old";
  }
  state[at + "expansion ROM"] = numbers(flash.expansionRom.value_or(0));
  state[at + "download key"] = port.part<sim::DownloadKeys>().current;
}

void addSli4Settings(State& state, const std::string& at, sim::Port& port) {
  for (const auto& [name, data] : port.part<sim::FlashObjects>().objects) state[at + "object " + name] = bytes(data);
  const auto& set = port.part<sim::PortSettings>();
  state[at + "settings"] = numbers(set.bootConfig, set.forcedSpeed, set.fec, set.fabricAssignedName, set.efiBootOption,
                                   set.topology.value_or(0), set.trunkMode);
  const auto& link = port.part<sim::LinkDiagnostics>();
  state[at + "link diagnostics"] = numbers(link.inDiagnosticState, link.testStarted, link.dynamicDPort);
  const auto& log = port.part<sim::FirmwareLog>();
  state[at + "firmware log"] = numbers(log.running, log.level);
}

void addPort(State& state, sim::Port& port) {
  const std::string at = "port " + to_string(port.instance) + "/";
  state[at + "online"] = numbers(port.state == sim::BoardState::Online, port.heldDown);
  state[at + "loopback"] = numbers(port.part<sim::Loopback>().mode.value_or(0));
  state[at + "beacon"] = numbers(port.part<sim::Beacon>().lit);
  state[at + "bindings"] = bytes(port.part<sim::StoredBindings>().entries);
  const auto names = port.part<sim::Names>().volatilePair.value_or(sim::NamePair{});
  state[at + "volatile names"] = numbers(names.wwpn, names.wwnn);
  for (const auto& row : port.part<sim::Parameters>().rows) state[at + "parameters"] += numbers(row.value);

  auto& regions = port.part<sim::Regions>();
  // A missing region gets no key at all, which tells it from a region that exists and is empty.
  for (uint32_t region = 0; region <= kLastRegion; ++region) {
    if (regions.has(region)) state[at + "region " + to_string(region)] = bytes(regions[region]);
  }
  port.isSli4() ? addSli4Settings(state, at, port) : addFlash(state, at, port);
}

std::string bytes(const sim::Authentication::Table& table) {
  std::string all;
  for (const auto& [pair, entry] : table.entries) all += bytes(entry);
  for (const auto& [pair, secret] : table.secrets) all += bytes(secret);
  return all;
}

void addAdapter(State& state, sim::Adapter& adapter) {
  const std::string at = "adapter " + to_string(adapter.number) + "/";
  state[at + "running firmware"] = adapter.firmwareVersion;
  for (const sim::Data& descriptor : adapter.part<sim::Profile>().descriptors)
    state[at + "profile"] += bytes(descriptor);

  const auto& authentication = adapter.part<sim::Authentication>();
  state[at + "DH-CHAP table"] = bytes(authentication.table);
  if (authentication.persisted) state[at + "stored DH-CHAP table"] = bytes(*authentication.persisted);
  state[at + "authenticated"] = numbers(authentication.authenticated.size());

  const auto& asic = adapter.part<sim::Kettor>();
  state[at + "Kettor mode"] = numbers(asic.maintenance, asic.golden);
  state[at + "Kettor firmware"] = bytes(asic.firmware);
  for (const auto& channel : asic.channels) {
    state[at + "Kettor settings"] += numbers(channel.stored.pauseType, channel.stored.priority, channel.stored.fcoeCos);
  }
  for (sim::Port& port : adapter.ports) addPort(state, port);
}

/// One piece for each object, of its own properties.
void addTree(State& state, const std::string& path, const sim::zari::Node& object) {
  // The reference outlives the insertions made by the recursion below, because std::map does not
  // move its elements. The entry is created even for an object without properties, so the object's
  // presence is recorded too.
  std::string& properties = state[path];
  for (const sim::zari::Node& child : object.children) {
    if (child.type == sim::zari::NodeType::Object) addTree(state, path + "/" + child.name, child);
    if (child.type == sim::zari::NodeType::Property) properties.append(child.value).push_back('|');
  }
}

}  // namespace

State hardwareState() {
  // Taken before the first adapter is read and held through the walk of the tree, so code that
  // takes the same lock cannot change anything between two pieces.
  const auto lock = sim::host().lock();
  State state;
  for (sim::Adapter& adapter : sim::host().adapters) addAdapter(state, adapter);
  addTree(state, "tree", sim::zari::provider().root);
  return state;
}

}  // namespace test

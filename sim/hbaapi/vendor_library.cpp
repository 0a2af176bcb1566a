/*
 * Answers HBA API calls for the simulated host through a table of function pointers, with each
 * port shown as a one-port adapter. Requests on a handle pass through VendorLibrary::serve(),
 * which spends the latency, takes the host lock, counts the call, applies scripted faults and
 * checks the handle before it runs the given lambda on the port. Opening and closing touch just
 * the library's own counts, so a handle must be open before serve() accepts it.
 */
#include "sim/hbaapi/vendor_library.h"

#include <cstring>

#include "sim/driver/attributes.h"
#include "sim/driver/driver.h"

namespace sim {
namespace {

// Every open of a port gives the same handle.
HBA_HANDLE handleOf(const Port& port) { return port.instance + 1; }

std::string nameOf(const Port& port) { return "com.vorkad-" + port.adapter.name + "-" + std::to_string(port.instance); }

HBA_UINT32 countAdapters() {
  const auto lock = host().lockOwnState();
  return static_cast<HBA_UINT32>(host().ports().size());
}

// The index counts in listing(), so listsInReverse changes which port it names. No size is passed:
// the caller's buffer must hold the name and its terminating zero.
HBA_STATUS nameAdapter(HBA_UINT32 index, char* name) {
  const auto lock = host().lockOwnState();
  const auto ports = vendorLibrary().listing();
  if (index >= ports.size()) return HBA_STATUS_ERROR_ILLEGAL_INDEX;
  const std::string text = nameOf(*ports[index]);
  std::memcpy(name, text.c_str(), text.size() + 1);
  return HBA_STATUS_OK;
}

template <class Record>
HBA_STATUS deliver(const Record& record, Record* out) {
  *out = record;
  return HBA_STATUS_OK;
}

HBA_STATUS describeAdapter(HBA_HANDLE handle, HBA_ADAPTERATTRIBUTES* out) {
  return vendorLibrary().serve("HBA_GetAdapterAttributes", handle,
                               [&](Port& port) { return deliver(adapterAttributes(port), out); });
}

HBA_STATUS describePort(HBA_HANDLE handle, HBA_UINT32 index, HBA_PORTATTRIBUTES* out) {
  return vendorLibrary().serve("HBA_GetAdapterPortAttributes", handle, [&](Port& port) {
    return index == 0 ? deliver(portAttributes(port), out) : HBA_STATUS_ERROR_ILLEGAL_INDEX;
  });
}

HBA_STATUS readStatistics(HBA_HANDLE handle, HBA_UINT32 index, HBA_PORTSTATISTICS* out) {
  return vendorLibrary().serve("HBA_GetPortStatistics", handle, [&](Port& port) {
    return index == 0 ? deliver(port.part<Statistics>().counters, out) : HBA_STATUS_ERROR_ILLEGAL_INDEX;
  });
}

HBA_STATUS describeDiscoveredPort(HBA_HANDLE handle, HBA_UINT32 index, HBA_UINT32 remote, HBA_PORTATTRIBUTES* out) {
  return vendorLibrary().serve("HBA_GetDiscoveredPortAttributes", handle, [&](Port& port) {
    const auto remotes = visiblePorts(port);
    const bool exists = index == 0 && remote < remotes.size();
    return exists ? deliver(portAttributes(remotes[remote]), out) : HBA_STATUS_ERROR_ILLEGAL_INDEX;
  });
}

HBA_STATUS describePortNamed(HBA_HANDLE handle, HBA_WWN wwpn, HBA_PORTATTRIBUTES* out) {
  return vendorLibrary().serve("HBA_GetPortAttributesByWWN", handle, [&](Port& port) {
    if (fromSnia(wwpn) == port.wwpn) return deliver(portAttributes(port), out);
    // A remote port is looked up only while the link is up. With it down a known remote WWPN gets
    // ILLEGAL_WWN, yet the port's own still answers.
    const RemotePort* const remote = port.linkUp() ? host().fabric.byWwpn(fromSnia(wwpn)) : nullptr;
    return remote != nullptr ? deliver(portAttributes(*remote), out) : HBA_STATUS_ERROR_ILLEGAL_WWN;
  });
}

void refresh(HBA_HANDLE handle) {
  vendorLibrary().serve("HBA_RefreshInformation", handle, [](Port&) -> HBA_STATUS { return HBA_STATUS_OK; });
}

// Runs during static initialisation. Lambdas without captures convert to the plain function
// pointers the table holds.
const ProvidesEntryPoints kEntryPoints([](HBA_ENTRYPOINTSV2& table) {
  table.GetVersionHandler = []() -> HBA_UINT32 { return HBA_LIBVERSION; };
  table.LoadLibraryHandler = table.FreeLibraryHandler = []() -> HBA_STATUS { return HBA_STATUS_OK; };
  table.GetNumberOfAdaptersHandler = countAdapters;
  table.GetAdapterNameHandler = nameAdapter;
  table.OpenAdapterHandler = [](char* name) { return vendorLibrary().open(name); };
  table.CloseAdapterHandler = [](HBA_HANDLE handle) { vendorLibrary().close(handle); };
  table.GetAdapterAttributesHandler = describeAdapter;
  table.GetAdapterPortAttributesHandler = describePort;
  table.GetPortStatisticsHandler = readStatistics;
  table.GetDiscoveredPortAttributesHandler = describeDiscoveredPort;
  table.GetPortAttributesByWWNHandler = describePortNamed;
  table.RefreshInformationHandler = refresh;
});

}  // namespace

HBA_ENTRYPOINTSV2& entryPoints() {
  // Built on the first call, so it exists whichever file's ProvidesEntryPoints runs first. Static
  // storage starts zeroed, which leaves handlers that nobody fills null.
  static HBA_ENTRYPOINTSV2 table;
  return table;
}

VendorLibrary& vendorLibrary() {
  const auto lock = host().lockOwnState();
  return host().part<VendorLibrary>();
}

void VendorLibrary::fail(const std::string& entryPoint, HBA_STATUS status, size_t times, size_t after) {
  const auto lock = host().lockOwnState();
  scripts_[entryPoint] = {status, times, after};
}

void VendorLibrary::clearFaults() {
  const auto lock = host().lockOwnState();
  scripts_.clear();
}

size_t VendorLibrary::calls(const std::string& entryPoint) {
  const auto lock = host().lockOwnState();
  return calls_[entryPoint];
}

size_t VendorLibrary::openHandles() {
  const auto lock = host().lockOwnState();
  size_t count = 0;
  // Counts opens, not ports: a port opened twice adds 2, though both opens share one handle.
  for (const auto& [handle, opens] : opens_) count += opens;
  return count;
}

std::vector<Port*> VendorLibrary::listing() const {
  std::vector<Port*> ports = host().ports();
  if (listsInReverse) std::reverse(ports.begin(), ports.end());
  return ports;
}

HBA_STATUS VendorLibrary::enter(const std::string& entryPoint) {
  ++calls_[entryPoint];
  const auto found = scripts_.find(entryPoint);
  // A used-up script stays in the map but counts as none, so failsWhen is asked again.
  if (found == scripts_.end() || found->second.times == 0) {
    return failsWhen && failsWhen(entryPoint) ? HBA_STATUS_ERROR : HBA_STATUS_OK;
  }
  Script& script = found->second;
  // With times 2 and after 1, the first call passes and lowers after to 0, the next two return the
  // status, and the fourth falls through to failsWhen.
  if (script.after != 0) {
    --script.after;
    return HBA_STATUS_OK;
  }
  --script.times;
  return script.status;
}

HBA_STATUS VendorLibrary::serve(const char* entryPoint, HBA_HANDLE handle,
                                const std::function<HBA_STATUS(Port&)>& answer) {
  driver().spendLatency();
  const auto lock = host().lock();
  // Counted before the script and the handle are looked at, so refused calls are included.
  ++requests;
  if (const HBA_STATUS scripted = enter(entryPoint); scripted != HBA_STATUS_OK) return scripted;
  // Undoes handleOf(): handle 3 means instance 2. A port that exists is still refused while its
  // open count is 0.
  Port* const port = host().portAt(handle - 1);
  return port != nullptr && opens_[handle] != 0 ? answer(*port) : HBA_STATUS_ERROR_INVALID_HANDLE;
}

HBA_HANDLE VendorLibrary::open(const std::string& adapterName) {
  const auto lock = host().lockOwnState();
  if (enter("HBA_OpenAdapter") != HBA_STATUS_OK) return HBA_HANDLE_INVALID;
  for (const Port* port : host().ports()) {
    if (nameOf(*port) != adapterName) continue;
    ++opens_[handleOf(*port)];
    return handleOf(*port);
  }
  return HBA_HANDLE_INVALID;
}

void VendorLibrary::close(HBA_HANDLE handle) {
  const auto lock = host().lockOwnState();
  // The result is ignored: a scripted fault is used up here, but the close goes ahead.
  enter("HBA_CloseAdapter");
  // An extra close must not take the unsigned count below 0, where it would wrap and make the
  // handle look open.
  if (opens_[handle] != 0) --opens_[handle];
}

}  // namespace sim

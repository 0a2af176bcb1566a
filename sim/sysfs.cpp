/*
 * Lays out the /sys directories and the port_name file from which a port's WWPN can be read. The
 * PCI address leads to the SCSI host's directory, and that host's name leads to the folder of the
 * file, in the layout the caller picks.
 */
#include "sim/sysfs.h"

#include <cinttypes>
#include <filesystem>
#include <fstream>

namespace sim {
namespace {

namespace fs = std::filesystem;

fs::path folderOfPortName(const fs::path& scsiHost, PortNamePlace place) {
  const std::string name = scsiHost.filename();
  switch (place) {
    case PortNamePlace::FcHostFolder: return scsiHost / "fc_host" / name;
    case PortNamePlace::FcHostLink: return scsiHost / ("fc_host:" + name);
    case PortNamePlace::FcHostClass: return "/sys/class/fc_host/" + name;
    default: return "/sys/class/scsi_host/" + name;
  }
}

}  // namespace

void publishInSysfs(const Port& port, uint32_t domain, PortNamePlace place) {
  const fs::path driver = "/sys/bus/pci/drivers/tmfc";
  char address[32];
  // Domain 0, bus 0x1a and function 1 give "0000:1a:00.1".
  std::snprintf(address, sizeof address, "%04x:%02x:00.%x", domain, port.adapter.pciBus, port.function);
  const fs::path scsiHost = driver / address / ("host" + std::to_string(port.instance));
  const fs::path folder = folderOfPortName(scsiHost, place);
  fs::create_directories(scsiHost);
  // In the two class layouts this folder lies outside scsiHost, so creating one does not create
  // the other.
  fs::create_directories(folder);

  char name[32];
  std::snprintf(name, sizeof name, "0x%016" PRIx64 "\n", port.wwpn);
  std::ofstream(folder / "port_name") << name;
  // A driver's directory holds plain files too.
  std::ofstream(driver / "bind").flush();
}

}  // namespace sim

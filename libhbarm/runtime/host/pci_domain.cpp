/*
 * Finds the PCI domain of a Fibre Channel port by walking sysfs from the driver's directory: the
 * first function there with a host of the wanted port name gives the domain from its own address.
 */
#include "runtime/host/pci_domain.h"

#include "base/text.h"
#include "runtime/files/file_names.h"
#include "runtime/files/whole_files.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

constexpr char kDriverDirectory[] = "/sys/bus/pci/drivers/tmfc";

/// Kernels differ in where they keep the name of a SCSI host's port.
std::string portNameOf(const std::string& function, const std::string& host) {
  const std::string own = function + '/' + host;
  // The function's own directory goes first: for host3 that is
  // FUNCTION/host3/fc_host/host3/port_name, then FUNCTION/host3/fc_host:host3/port_name.
  for (const std::string& place : {own + "/fc_host/", own + "/fc_host:", std::string("/sys/class/fc_host/"),
                                   std::string("/sys/class/scsi_host/")}) {
    if (auto name = readWholeFile(place + host + "/port_name")) return *name;
  }
  return {};
}

bool servesPort(const std::string& function, const std::string& portName) {
  for (const std::string& entry : namesIn(function)) {
    // A prefix match, so a line end after the name in the file does no harm; the empty text of a
    // host without a readable name never matches.
    if (entry.starts_with("host") && portNameOf(function, entry).starts_with(portName)) return true;
  }
  return false;
}

}  // namespace

uint32_t GetDomainNumber(const HBA_NAME* wwpn) {
  constexpr uint32_t kLastLibraryDomain = 254;
  const uint32_t domain = GetDomainNumUsingLibSysFS(wwpn);
  // kNoPciDomain is above the limit too, so it leads on to the directory search.
  return domain <= kLastLibraryDomain ? domain : GetDomainNumUsingSysDir(wwpn);
}

uint32_t GetDomainNumUsingLibSysFS(const HBA_NAME* /*wwpn*/) { return kNoPciDomain; }

uint32_t GetDomainNumUsingSysDir(const HBA_NAME* wwpn) {
  const std::string portName = "0x" + hexText(wwpn->wwn);
  for (const std::string& address : namesIn(kDriverDirectory)) {
    if (servesPort(std::string(kDriverDirectory) + '/' + address, portName)) {
      return leadingNumber<uint32_t>(address, 16).value_or(kNoPciDomain);
    }
  }
  return kNoPciDomain;
}

}  // namespace hbarm

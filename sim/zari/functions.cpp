// What every PCI function has, and the NIC function.
#include <cstdio>
#include <numeric>

#include "platform/maker_ids.h"
#include "sim/zari/hardware.h"

namespace sim::zari {
namespace {

constexpr uint16_t kSubsystemId = 0xE72A;

std::string twoDigits(uint8_t byte) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02x", byte);
  return digits;
}

Data configurationSpace(uint16_t deviceId, uint32_t pciFunction) {
  Data bytes(256);
  std::iota(bytes.begin(), bytes.end(), static_cast<uint8_t>(pciFunction));
  const Memory space(bytes);
  space.setLe16(0, maker::kVendorId);
  space.setLe16(2, deviceId);
  space.setLe16(44, maker::kVendorId);
  space.setLe16(46, kSubsystemId);
  return bytes;
}

Answer dumpConfigurationSpace(Node& pci, const Arguments& arguments) {
  std::string tokens;
  for (const uint8_t byte : Memory(pci.bytes).bytes(numberOf(arguments[0]), numberOf(arguments[1]))) {
    tokens += twoDigits(byte) + " ";
  }
  return {.text = tokens};
}

std::string resource(char tag, const std::string& body) {
  return std::string{tag, static_cast<char>(body.size()), static_cast<char>(body.size() >> 8)} + body;
}

std::string field(const std::string& keyword, const std::string& value) {
  return keyword + static_cast<char>(value.size()) + value;
}

}  // namespace

std::string macOf(const Place& place, uint32_t group) {
  std::string text;
  for (const uint8_t byte : maker::kOui) text += twoDigits(byte) + "-";
  return text + twoDigits(0xC0 + place.controller) + "-" + twoDigits(group) + "-" + twoDigits(place.pciFunction);
}

Data vitalProductData(const ControllerModel& model, uint32_t controller) {
  const std::string fields = field("PN", model.modelNumber + "-A") + field("SN", serialNumberOf(controller)) +
                             field("V1", model.description) + field("V2", model.modelNumber) + field("RV", {'\0'});
  const std::string image = resource('\x82', "Vorkad " + model.description) + resource('\x90', fields);
  Data bytes(image.begin(), image.end());
  Memory(bytes).setU8(bytes.size() - 1, static_cast<uint8_t>(-std::accumulate(bytes.begin(), bytes.end(), 0)));
  bytes.push_back(0x78);
  return bytes;
}

void setPieces(Node& object, const std::string& prefix, size_t pieces, const Data& bytes) {
  constexpr size_t kBytesPerPiece = 127;
  for (size_t piece = 0; piece < pieces; ++piece) {
    std::string text;
    for (size_t i = piece * kBytesPerPiece; i < std::min(bytes.size(), (piece + 1) * kBytesPerPiece); ++i) {
      text += twoDigits(bytes[i]);
    }
    object.set({{prefix + std::to_string(piece), text}});
  }
}

void addFunctionBasics(Node& function, const Place& place, const ControllerModel& model, bool iscsi) {
  const uint16_t deviceId = iscsi ? model.iscsiDeviceId : model.nicDeviceId;
  function.set({{"PortNumber", std::to_string(place.port)}});
  Node& pci = function.addObject("PCI", {{"VendorID", hex(maker::kVendorId)},
                                         {"DeviceID", hex(deviceId)},
                                         {"SubsysVendorID", hex(maker::kVendorId)},
                                         {"SubsysDeviceID", hex(kSubsystemId)},
                                         {"DomainNumber", "0x0"},
                                         {"BusNumber", hex(0x40 + place.controller)},
                                         {"DeviceNumber", "0x0"},
                                         {"FunctionNumber", hex(place.pciFunction)}});
  pci.bytes = configurationSpace(deviceId, place.pciFunction);
  pci.addAction(iscsi ? "DumpiSCSIPCIConfigRegion" : "DumpNICPCIConfigRegion", dumpConfigurationSpace);
  function.addObject("Driver", {{"DriverName", iscsi ? "tmiscsi" : "tmnet"}, {"DriverVersion", "11.2.1149.0"}});
  setPieces(function.addObject("VPD"), "VPDData", 9, vitalProductData(model, place.controller));
}

void addVnic(Node& owner) {
  owner.addObject("vNIC", {{"vNICEnabled", "Yes"},
                           {"vNICName", "vnic-a"},
                           {"OuterVLANID", "200"},
                           {"MinBandwidth", "25"},
                           {"MaxBandwidth", "100"}});
}

Node& addNic(Node& controller, uint32_t instance, const Place& place, const ControllerModel& model) {
  Node& nic = controller.addObject("NICPhysicalHBA" + std::to_string(instance),
                                   {
                                       {"MACAddress", macOf(place)},
                                       {"PermanentMACAddress", macOf(place)},
                                       {"FactoryDefaultMACAddress", macOf(place)},
                                       {"IfName", "vmnic" + std::to_string(2 * place.controller + place.port)},
                                       {"LogicalLinkStatus", "Up"},
                                       {"PortSpeed", "10Gb"},
                                       {"MinBitsPerSecond", "100"},
                                       {"MaxBitsPerSecond", "10000"},
                                       {"MaxMTUSize", "9000"},
                                       {"MTUSize", "1500"},
                                       {"SRIOVState", "Disabled"},
                                       {"VEPAState", "Disabled"},
                                       {"IsVF", "False"},
                                       {"IsRoCEEnabled", "False"},
                                   });
  addFunctionBasics(nic, place, model, /*iscsi=*/false);
  addVnic(nic);
  nic.addObject("CIM", {{"Capabilities", "WakeOnLan,FailOver"},
                        {"EnabledCapabilities", "FailOver"},
                        {"LinkTechnology", "Ethernet"},
                        {"ProtocolIfType", "Ethernet CSMA/CD"}});
  nic.addObject("NetworkBootConfiguration", {{"AvailableNetworkBootMethods", "PXE/iBFT"},
                                             {"NetworkBootMethod", "PXE"},
                                             {"NetworkBootState", "Disabled"},
                                             {"VLANId", "0"},
                                             {"VLANPriority", "0"},
                                             {"VolatileMACAddress", macOf(place)}})
      .addAction("SetNetworkBoot", storing({"NetworkBootState", "NetworkBootMethod"}))
      .addAction("ConfigureVLAN", storing({"VLANId", "VLANPriority"}));
  return nic.addAction("EraseNICConfiguration");
}

}  // namespace sim::zari

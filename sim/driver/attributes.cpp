#include "sim/driver/attributes.h"

#include "sim/driver/driver.h"

namespace sim {
namespace {

constexpr uint32_t kClasses2And3 = 0xC;
constexpr uint32_t kStaleAddress = 0xFFFFFFFF;

HBA_PORTATTRIBUTES fabricPort(Wwn wwpn, Wwn wwnn, uint32_t fcId) {
  HBA_PORTATTRIBUTES attributes{.NodeWWN = toSnia(wwnn),
                                .PortWWN = toSnia(wwpn),
                                .PortFcId = fcId,
                                .PortType = HBA_PORTTYPE_NPORT,
                                .PortState = HBA_PORTSTATE_ONLINE,
                                .PortSupportedClassofService = kClasses2And3,
                                .PortMaxFrameSize = 2048,
                                .FabricName = toSnia(host().fabric.name)};
  // FCP is FC-4 type 8.
  attributes.PortSupportedFc4Types.bits[2] = attributes.PortActiveFc4Types.bits[2] = 0x01;
  return attributes;
}

Status answer(const HBA_PORTATTRIBUTES& attributes, const Request& request) {
  const Memory reply = request.buffers[0];
  reply.setBytes(0, attributes.NodeWWN.wwn);
  reply.setBytes(8, attributes.PortWWN.wwn);
  reply.setLe32(16, attributes.PortFcId);
  reply.setLe32(20, attributes.PortType);
  reply.setLe32(24, attributes.PortState);
  reply.setLe32(28, attributes.PortSupportedClassofService);
  reply.setBytes(32, attributes.PortSupportedFc4Types.bits);
  reply.setBytes(64, attributes.PortActiveFc4Types.bits);
  reply.setText(96, 256, attributes.PortSymbolicName);
  reply.setText(352, 114, attributes.OSDeviceName);
  reply.setLe32(466, attributes.PortSupportedSpeed);
  reply.setLe32(470, attributes.PortSpeed);
  reply.setLe32(474, attributes.PortMaxFrameSize);
  reply.setBytes(478, attributes.FabricName.wwn);
  reply.setLe32(486, attributes.NumberofDiscoveredPorts);
  return kDone;
}

template <class Record>
Status answerWhole(Record record, const Request& request) {
  request.buffers[0].setBytes(0, Memory(&record, sizeof record).bytes(0, sizeof record));
  return kDone;
}

Status describeAdapter(Port& port, const Request& request) { return answerWhole(adapterAttributes(port), request); }

Status describePort(Port& port, const Request& request) { return answer(portAttributes(port), request); }

Status readStatistics(Port& port, const Request& request) {
  return answerWhole(port.part<Statistics>().counters, request);
}

Status beginWalk(Port&, const Request& request) {
  request.setWord(16, host().fabric.generation);
  return kDone;
}

template <Status kPastTheEnd>
Status describePortAt(Port& port, const Request& request) {
  const auto remotes = visiblePorts(port);
  if (request.word(4) >= remotes.size()) return kPastTheEnd;
  HBA_PORTATTRIBUTES attributes = portAttributes(remotes[request.word(4)]);
  if (request.word(16) != host().fabric.generation) attributes.PortFcId = kStaleAddress;
  return answer(attributes, request);
}

Status describePortNamed(Port& port, const Request& request) {
  const Wwn wwpn = request.buffers[1].wwn(8);
  if (wwpn == port.wwpn) return describePort(port, request);
  const RemotePort* const remote = port.linkUp() ? host().fabric.byWwpn(wwpn) : nullptr;
  return remote != nullptr ? answer(portAttributes(*remote), request) : kNoSuchRemotePort;
}

const Serves kCallbacks{
    {315, describeAdapter},   {316, describePort},
    {317, readStatistics},    {318, describePortAt<kNoSuchRemotePort>},
    {319, describePortNamed}, {320, describePortAt<kOutOfRange>},
    {326, beginWalk},
};

}  // namespace

// Counters that this driver does not keep read -1, as the standard asks.
Statistics::Statistics()
    : counters{.SecondsSinceLastReset = 3600,
               .TxFrames = 5000,
               .TxWords = 2560000,
               .RxFrames = 7000,
               .RxWords = 3584000,
               .LIPCount = -1,
               .NOSCount = 2,
               .ErrorFrames = 3,
               .DumpedFrames = -1,
               .LinkFailureCount = 4,
               .LossOfSyncCount = 5,
               .LossOfSignalCount = 6,
               .PrimitiveSeqProtocolErrCount = 7,
               .InvalidTxWordCount = 8,
               .InvalidCRCCount = 9} {}

void Statistics::countExchange(uint32_t frames, uint32_t words) {
  counters.TxFrames += frames;
  counters.RxFrames += frames;
  counters.TxWords += words;
  counters.RxWords += words;
}

std::span<RemotePort> visiblePorts(const Port& port) {
  return port.linkUp() ? std::span(host().fabric.remotePorts) : std::span<RemotePort>();
}

HBA_ADAPTERATTRIBUTES adapterAttributes(const Port& port) {
  const Adapter& adapter = port.adapter;
  HBA_ADAPTERATTRIBUTES attributes{.NodeWWN = toSnia(port.wwnn),
                                   .VendorSpecificID = uint32_t{adapter.deviceId} << 16 | adapter.vendorId,
                                   .NumberOfPorts = 1};
  setText(attributes.Manufacturer, "Vorkad Corporation");
  setText(attributes.SerialNumber, adapter.serialNumber);
  setText(attributes.Model, adapter.name);
  setText(attributes.ModelDescription, adapter.description);
  setText(attributes.NodeSymbolicName, "Vorkad " + adapter.name + " on simhost");
  setText(attributes.HardwareVersion, "00000003");
  setText(attributes.DriverVersion, driver().version);
  setText(attributes.OptionROMVersion, adapter.bootCodeVersion);
  setText(attributes.FirmwareVersion, adapter.firmwareVersion);
  setText(attributes.DriverName, "tmfc");
  return attributes;
}

HBA_PORTATTRIBUTES portAttributes(const Port& port) {
  HBA_PORTATTRIBUTES attributes = fabricPort(port.wwpn, port.wwnn, port.fcId);
  setText(attributes.PortSymbolicName, "Vorkad " + port.adapter.name + " port " + std::to_string(port.function));
  const char* const stem = host().part<DeviceNaming>().bySysfsPath ? "/sys/class/scsi_host/host" : "vmhba";
  setText(attributes.OSDeviceName, stem + std::to_string(port.instance + 2));
  attributes.PortSupportedSpeed = port.adapter.supportedSpeeds;
  attributes.PortSpeed = port.speed;
  attributes.NumberofDiscoveredPorts = static_cast<uint32_t>(visiblePorts(port).size());
  if (!port.linkUp()) {
    attributes.PortState = port.state == BoardState::Online ? HBA_PORTSTATE_LINKDOWN : HBA_PORTSTATE_OFFLINE;
    attributes.PortType = HBA_PORTTYPE_UNKNOWN;
    attributes.PortSpeed = HBA_PORTSPEED_UNKNOWN;
    attributes.PortFcId = 0;
    attributes.FabricName = {};
  }
  return attributes;
}

HBA_PORTATTRIBUTES portAttributes(const RemotePort& remote) {
  HBA_PORTATTRIBUTES attributes = fabricPort(remote.wwpn, remote.wwnn, remote.fcId);
  setText(attributes.PortSymbolicName, remote.symbolicName);
  return attributes;
}

}  // namespace sim

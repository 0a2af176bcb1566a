/*
 * Serves the driver's raw requests to a port's PCI configuration space, memory and control
 * registers, and resets ports. The callbacks are registered by number in one table and work on
 * state kept as parts of the port, where other topics can seed or change it. Memory and register
 * access is refused on SLI-4 ports. A reset passes through a list of steps that the other topics
 * fill by defining RunsAtReset objects.
 */
#include "sim/firmware/hardware.h"

#include "sim/driver/request.h"

namespace sim {
namespace {

using ResetStep = void (*)(Port&, uint32_t);

// The list is made on first use, so that RunsAtReset objects of other files can add to it during
// static initialization, whichever file comes first. It is never destroyed, so it also outlives
// every static object.
std::vector<ResetStep>& resetSteps() {
  static auto& all = *new std::vector<ResetStep>;
  return all;
}

Status readPci(Port& port, const Request& request) {
  request.buffers[0].setBytes(0, port.part<PciSpace>().memory().bytes(request.word(4), request.word(8)));
  return kDone;
}

Status writePci(Port& port, const Request& request) {
  port.part<PciSpace>().memory().setBytes(request.word(4), request.buffers[0].bytes(0, request.word(8)));
  return kDone;
}

Status readMemory(Port& port, const Request& request) {
  if (port.isSli4()) return kNotServed;
  const Memory reply = request.buffers[0].window(0, request.word(8));
  // Reads as many bytes as the window has, so the reply decides the size here.
  reply.setBytes(0, port.part<AdapterMemory>().read(request.word(4), reply.size()));
  return kDone;
}

Status writeMemory(Port& port, const Request& request) {
  if (port.isSli4()) return kNotServed;
  port.part<AdapterMemory>().write(request.word(4), request.buffers[0].bytes(0, request.word(8)));
  return kDone;
}

Status readRegister(Port& port, const Request& request) {
  if (port.isSli4()) return kNotServed;
  // A register that was never written reads as zero, and the lookup adds it to the map.
  request.setWord(16, port.part<ControlRegisters>().values[request.word(4)]);
  return kDone;
}

Status writeRegister(Port& port, const Request& request) {
  if (port.isSli4()) return kNotServed;
  port.part<ControlRegisters>().values[request.word(4)] = request.word(16);
  return kDone;
}

Status tellRevision(const Request& request) {
  request.buffers[0].setLe32(0, 4);
  // resetForDriver uses the same flag, so what is told here agrees with the modes it accepts.
  request.buffers[0].setLe32(8, host().part<DriverRevision>().resetsAllFirmware ? 1 : 0);
  return kDone;
}

Status resetForDriver(Port& port, const Request& request) {
  const uint32_t mode = request.word(24);
  // Modes 1 and 2 are accepted in either case, mode 3 only if the driver resets all firmware; 0 is
  // malformed.
  if (mode < 1 || mode > (host().part<DriverRevision>().resetsAllFirmware ? 3 : 2)) return kMalformedRequest;
  reset(port, mode);
  return kDone;
}

const Serves kCallbacks{
    {20, resetForDriver}, {115, writePci},      {116, readPci},      {117, readMemory},
    {119, tellRevision},  {120, writeRegister}, {121, readRegister}, {126, writeMemory},
};

}  // namespace

PciSpace::PciSpace(Port& port) {
  const Memory space = memory();
  const Adapter& adapter = port.adapter;
  space.setLe16(0x00, adapter.vendorId);
  space.setLe16(0x02, adapter.deviceId);
  space.setLe16(0x06, 0x0010);      // There is a capability list.
  space.setLe32(0x08, 0x0C040003);  // A Fibre Channel controller, revision 3.
  // Bit 7 of the header type marks a device with several functions.
  space.setU8(0x0E, adapter.ports.size() > 1 ? 0x80 : 0x00);
  space.setLe16(0x2C, adapter.subsystemVendorId);
  space.setLe16(0x2E, adapter.subsystemId);

  // Power management, vital product data, MSI, MSI-X and PCI Express.
  constexpr std::pair<uint8_t, uint8_t> kChain[] = {
      {0x40, 0x01}, {0x48, 0x03}, {0x50, 0x05}, {0x60, 0x11}, {kExpressCapability, 0x10}};
  // Each round writes the capability's offset into the previous link, then its id, and moves the
  // link to the byte after the id. So 0x34 holds 0x40, 0x41 holds 0x48, and so on; the last link,
  // 0x71, stays zero and ends the list.
  size_t link = 0x34;
  for (const auto& [at, id] : kChain) {
    space.setU8(link, at);
    space.setU8(at, id);
    link = at + 1;
  }
  // The width is in bits 4 to 9, so 0x80 is eight lanes; the low bits are the speed, giving 0x83
  // on SLI-4 and 0x82 before.
  const uint16_t eightLanes = 0x0080 | (port.isSli4() ? 3 : 2);
  space.setLe16(kExpressCapability + 0x02, 0x0002);
  space.setLe32(kExpressCapability + 0x0C, eightLanes);
  space.setLe16(kExpressCapability + 0x12, eightLanes);

  // Advanced error reporting, then power budgeting.
  space.setLe32(0x100, 0x14010001);
  // The upper 12 bits hold the next offset: the entry at 0x100 points to 0x140, and the zero here
  // ends the extended list.
  space.setLe32(0x140, 0x00010004);
  // Sown last, so that a seed finds the space filled in and can override it.
  Seeds<PciSpace>::sow(port, *this);
}

Data AdapterMemory::read(uint32_t address, size_t size) const {
  Data bytes(size);
  for (size_t i = 0; i < size; ++i) {
    // Looks a page up without creating it, so reading does not grow the map. Each byte finds its
    // own page, so a read of 4 bytes at 0xFFE takes two from page 0 and two from page 1.
    const auto page = pages_.find((address + i) / kPageSize);
    if (page != pages_.end()) bytes[i] = page->second[(address + i) % kPageSize];
  }
  return bytes;
}

void AdapterMemory::write(uint32_t address, std::span<const uint8_t> bytes) {
  // The first write to a page creates it full of zeros.
  for (size_t i = 0; i < bytes.size(); ++i) pages_[(address + i) / kPageSize][(address + i) % kPageSize] = bytes[i];
}

uint32_t AdapterMemory::word(uint32_t address) const {
  Data bytes = read(address, 4);
  return Memory(bytes).le32(0);
}

void AdapterMemory::setWord(uint32_t address, uint32_t value) {
  Data bytes(4);
  Memory(bytes).setLe32(0, value);
  write(address, bytes);
}

RunsAtReset::RunsAtReset(ResetStep step) { resetSteps().push_back(step); }

void reset(Port& port, uint32_t mode) {
  port.state = BoardState::Online;
  port.part<Resets>().modes.push_back(mode);
  // The steps run in the order of their registration, which across files is not fixed, so no step
  // may rely on another. They find the port already online.
  for (const ResetStep step : resetSteps()) step(port, mode);
}

}  // namespace sim

/*
 * Serves two separate stores of a port: FCP priority entries, kept as raw bytes with a flag, and
 * the Vmid tables of priority ranges and tagged machines. The first are read and replaced as a
 * whole. The Vmid requests pass through withVmid, which checks support and the version byte, and
 * then work in place on a table in buffer 0.
 */
#include "sim/services/priorities.h"

#include "sim/driver/refusals.h"

namespace sim {
namespace {

constexpr size_t kPriorityEntrySize = 36;
constexpr size_t kMachineSize = 304;

Status readPriorities(Port& port, const Request& request) {
  const Memory entries(port.part<FcpPriorities>().entries);
  request.buffers[0].setLe32(0, static_cast<uint32_t>(entries.size() / kPriorityEntrySize));
  // The count above is the full number, while the copy stops at the caller's room: with 3 entries
  // and room for 2, it reports 3 and copies 72 bytes.
  request.buffers[0].setBytes(4, entries.bytes(0, std::min(entries.size(), request.word(8) * kPriorityEntrySize)));
  return kDone;
}

Status writePriorities(Port& port, const Request& request) {
  if (request.buffers[0].le32(0) != request.word(8)) return kMalformedRequest;
  // Replaces the whole list. A buffer too short for the count throws before the assignment, so the
  // old list survives.
  port.part<FcpPriorities>().entries = request.buffers[0].bytes(4, request.word(8) * kPriorityEntrySize);
  return kDone;
}

Status readFlag(Port& port, const Request& request) {
  request.setWord(20, port.part<FcpPriorities>().flag);
  return kDone;
}

Status writeFlag(Port& port, const Request& request) {
  port.part<FcpPriorities>().flag = request.word(20);
  return kDone;
}

/// The count byte holds the capacity and receives the count, whether or not that fits.
bool fits(Memory table, size_t countAt, size_t count) {
  const uint8_t capacity = table.u8(countAt);
  table.setU8(countAt, static_cast<uint8_t>(count));
  return count <= capacity;
}

Status listRanges(Vmid& vmid, Memory table) {
  // When the list does not fit, the caller gets the count but no ranges.
  if (!fits(table, 3, vmid.ranges.size())) return kOutOfRange;
  size_t at = 4;
  for (const PriorityRange& range : vmid.ranges) {
    table.setBytes(at, Data{range.flags, range.priority, range.start, range.end});
    // Each range takes 6 bytes, of which the first 4 are written: range 1 starts at 10.
    at += 6;
  }
  return kDone;
}

Status listMachines(Vmid& vmid, Memory table) {
  if (!fits(table, 7, vmid.machines.size())) return kOutOfRange;
  for (size_t i = 0; i < vmid.machines.size(); ++i) {
    const TaggedMachine& machine = vmid.machines[i];
    // Machine 1 starts at 8 + 304 = 312.
    const Memory entry = table.window(8 + kMachineSize * i, kMachineSize);
    // An identifier of 256 or more characters fills the field without a closing zero.
    entry.setText(0, 256, machine.identifier);
    for (size_t word = 0; word < 3; ++word) entry.setLe64(256 + 8 * word, machine.identifierWords[word]);
    entry.setLe32(280, machine.entryWord);
    entry.setBytes(284, Data{machine.priority, machine.companion});
  }
  return kDone;
}

Status updateMachines(Vmid& vmid, Memory table) {
  // Entries take effect in order, and those before a failing one stay applied. A later entry can
  // change or remove a machine that an earlier one added.
  for (size_t i = 0; i < table.u8(7); ++i) {
    const Memory entry = table.window(8 + kMachineSize * i, kMachineSize);
    const std::string identifier = entry.text(0, 256);
    // Looked up afresh for each entry, since an insert or erase invalidates iterators into the
    // vector.
    auto machine = std::ranges::find(vmid.machines, identifier, &TaggedMachine::identifier);
    if (entry.u8(286) != 1 && entry.u8(286) != 2) {
      if (machine == vmid.machines.end()) return refusal::kBadParameter;
      vmid.machines.erase(machine);
      continue;
    }
    // The new machine starts with its identifier alone; its identifier words and entry word stay
    // 0, as an update does not set them.
    if (machine == vmid.machines.end()) machine = vmid.machines.insert(machine, {identifier});
    machine->priority = entry.u8(284);
    machine->companion = entry.u8(285);
  }
  return kDone;
}

template <Status (*kHandler)(Vmid&, Memory)>
Status withVmid(Port& port, const Request& request) {
  Vmid& vmid = port.part<Vmid>();
  if (!port.isSli4() || !vmid.supported) return refusal::kNotSupported;
  // Every Vmid table must carry 1 in its first byte.
  return request.buffers[0].u8(0) == 1 ? kHandler(vmid, request.buffers[0]) : kMalformedRequest;
}

const Serves kCallbacks{
    {172, readPriorities},
    {173, writePriorities},
    {174, readFlag},
    {175, writeFlag},
    {177, withVmid<listRanges>},
    {178, withVmid<listMachines>},
    {179, withVmid<updateMachines>},
};

}  // namespace
}  // namespace sim

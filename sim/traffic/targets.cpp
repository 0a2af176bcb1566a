/*
 * Numbers the targets and LUNs that a port sees and copies the lists into the driver's replies.
 * targetMapping works out its entries afresh on each call, whereas Bindings is filled once and
 * then kept with the port. Both walk visiblePorts in the same order, which is what makes their
 * target numbers agree.
 */
#include "sim/traffic/targets.h"

#include "sim/driver/attributes.h"
#include "sim/driver/request.h"
#include "sim/traffic/frames.h"
#include "sim/traffic/scsi.h"

namespace sim {
namespace {

Status listMapping(Port& port, const Request& request) {
  const auto mapping = targetMapping(port);
  const auto count = static_cast<uint32_t>(mapping.size());
  // Stored before the check, so a caller with too little room learns the count to ask for.
  request.setWord(12, count);
  if (count > request.word(8)) return kOutOfRange;

  request.buffers[0].setLe32(0, count);
  for (size_t i = 0; i < count; ++i) {
    // Entries of 296 bytes follow the 4-byte count: entry 1 starts at 300.
    const Memory entry = request.buffers[0].window(4 + 296 * i, 296);
    const auto& [scsi, fcp] = mapping[i];
    entry.setText(0, 256, scsi.OSDeviceName);
    entry.setLe32(260, scsi.ScsiTargetNumber);
    entry.setLe32(264, scsi.ScsiOSLun);
    entry.setLe32(268, fcp.FcId);
    entry.setWwn(272, fromSnia(fcp.NodeWWN));
    entry.setWwn(280, fromSnia(fcp.PortWWN));
    // FcpLun is byte-swapped already, so a little-endian write puts the LUN in wire order: LUN 1
    // becomes 00 01 and six zeros.
    entry.setLe64(288, fcp.FcpLun);
  }
  return kDone;
}

Status listBindings(Port& port, const Request& request) {
  const auto& rows = port.part<Bindings>().rows;
  const auto count = static_cast<uint32_t>(rows.size());
  // This callback returns the count in word 4 and takes the room in entries from word 16; word 8
  // is the buffer's size in bytes.
  request.setWord(4, count);
  if (count > request.word(16)) return kOutOfRange;

  const Memory reply = request.buffers[0].window(0, request.word(8));
  reply.setLe32(0, count);
  for (size_t i = 0; i < count; ++i) {
    const Memory entry = reply.window(4 + 32 * i, 32);
    entry.setLe32(0, rows[i].method);
    entry.setLe32(4, rows[i].scsiTarget);
    entry.setLe32(8, rows[i].fcId);
    entry.setWwn(12, rows[i].wwnn);
    entry.setWwn(20, rows[i].wwpn);
    entry.setLe32(28, rows[i].flags);
  }
  return kDone;
}

const Serves kCallbacks{{150, listBindings}, {321, listMapping}};

}  // namespace

std::vector<HBA_FCPSCSIENTRY> targetMapping(const Port& port) {
  // Instance 2 becomes "vmhba4".
  const std::string adapterName = "vmhba" + std::to_string(port.instance + 2);
  std::vector<HBA_FCPSCSIENTRY> mapping;
  // Advances for each visible remote port, including one without LUNs, as the numbering in
  // Bindings does.
  uint32_t target = 0;
  for (const RemotePort& remote : visiblePorts(port)) {
    for (const Lun& lun : remote.luns) {
      auto& [scsi, fcp] = mapping.emplace_back();
      setText(scsi.OSDeviceName, adapterName + ":C0:T" + std::to_string(target) + ":L" + std::to_string(lun.number));
      scsi.ScsiTargetNumber = target;
      scsi.ScsiOSLun = lun.number;
      fcp = {remote.fcId, toSnia(remote.wwnn), toSnia(remote.wwpn),
             static_cast<HBA_UINT64>(__builtin_bswap64(lunAddress(lun.number)))};
    }
    ++target;
  }
  return mapping;
}

Bindings::Bindings(Port& port) {
  for (const RemotePort& remote : visiblePorts(port)) {
    // The size is read before the row is added, so the first target is 0.
    rows.push_back({.scsiTarget = static_cast<uint32_t>(rows.size()),
                    .fcId = remote.fcId,
                    .wwnn = remote.wwnn,
                    .wwpn = remote.wwpn});
  }
  if (!port.linkUp()) return;
  // The servers come after the remote ports and keep target number 0; 0x28 marks them as unmapped
  // (8) and without a target number (0x20).
  for (const uint32_t server : {kDirectoryServer, kLoginServer}) rows.push_back({.fcId = server, .flags = 0x28});
}

}  // namespace sim

/*
 * Plays the fabric's LUNs as SCSI devices. The two callbacks share runFcp, which unpacks the
 * command block and calls runScsi; that finds the target, and execute picks the command. Replies
 * carry either data or sense bytes, and each callback stores the sense in its own layout. Written
 * blocks live in the host's Storage, so every port that reaches a target sees the same contents.
 */
#include "sim/traffic/scsi.h"

#include "sim/driver/attributes.h"
#include "sim/driver/request.h"

namespace sim {
namespace {

struct Unit {
  const RemotePort& target;
  const Lun& lun;
};

// Fixed-format sense data. Byte 7 counts the bytes after the first 8, hence 10 of 18.
ScsiReply checkCondition(uint8_t key, uint8_t code) {
  Data sense(18);
  sense[0] = 0x70;
  sense[2] = key;
  sense[7] = 10;
  sense[12] = code;
  return {.sense = sense};
}

ScsiReply unitAttention() { return checkCondition(0x06, 0x29); }
ScsiReply unknownCommand() { return checkCondition(0x05, 0x20); }
ScsiReply outOfRange() { return checkCondition(0x05, 0x21); }
ScsiReply invalidField() { return checkCondition(0x05, 0x24); }
ScsiReply noSuchLun() { return checkCondition(0x05, 0x25); }

// A short allocation length truncates the data and is no error, as SCSI prescribes.
ScsiReply atMost(size_t allocationLength, Data data) {
  data.resize(std::min(data.size(), allocationLength));
  return {data};
}

ScsiReply reportLuns(const RemotePort& target, Memory cdb) {
  Data list(8 + 8 * target.luns.size());
  // The length leaves out the 8-byte header: two LUNs give 24 bytes and a length of 16. It is set
  // before the cut, so a caller with little room still learns the full length.
  Memory(list).setBe32(0, static_cast<uint32_t>(list.size() - 8));
  for (size_t i = 0; i < target.luns.size(); ++i) Memory(list).setBe64(8 + 8 * i, lunAddress(target.luns[i].number));
  return atMost(cdb.be32(6), list);
}

Data standardInquiry(Unit unit) {
  // The 31 is the number of bytes that follow the fifth, in a total of 36.
  Data data{unit.lun.deviceType, 0, 6, 2, 31};
  data.resize(36, ' ');
  // The first 8 characters fill the vendor field and at most 16 more the product field, so the
  // text ends before the revision at 32. Shorter text is padded with the spaces from the resize.
  const std::string product = "SIMHOST " + unit.target.symbolicName.substr(0, 16);
  const std::string revision = std::to_string(unit.lun.number).substr(0, 4);
  std::ranges::copy(product, &data[8]);
  std::ranges::copy(revision, &data[32]);
  return data;
}

/// One NAA designator: the target's name, then the LUN.
Data identificationPage(Unit unit) {
  // The page length of 20 covers the designator's 4-byte header and its 16 bytes: the name at 8
  // and the LUN at 16.
  Data page{unit.lun.deviceType, 0x83, 0, 20, 0x01, 0x03, 0, 16};
  page.resize(24);
  Memory(page).setWwn(8, unit.target.wwpn);
  Memory(page).setBe64(16, unit.lun.number);
  return page;
}

ScsiReply inquiry(Unit unit, Memory cdb) {
  const bool vitalProductData = (cdb.u8(1) & 1) != 0;
  // Page 0x83 is the one vital product data page offered; a standard inquiry must name page 0.
  if (cdb.u8(2) != (vitalProductData ? 0x83 : 0)) return invalidField();
  return atMost(cdb.be16(3), vitalProductData ? identificationPage(unit) : standardInquiry(unit));
}

ScsiReply readCapacity10(Unit unit) {
  Data data(8);
  // The last block's address is reported, not the count. Units too large for 32 bits report
  // 0xFFFFFFFF, which sends the initiator to READ CAPACITY (16).
  Memory(data).setBe32(0, static_cast<uint32_t>(std::min<uint64_t>(unit.lun.blocks - 1, 0xFFFFFFFF)));
  Memory(data).setBe32(4, unit.lun.blockSize);
  return {data};
}

ScsiReply readCapacity16(Unit unit, Memory cdb) {
  if ((cdb.u8(1) & 0x1F) != 0x10) return invalidField();
  Data data(32);
  Memory(data).setBe64(0, unit.lun.blocks - 1);
  Memory(data).setBe32(8, unit.lun.blockSize);
  return atMost(cdb.be32(10), data);
}

ScsiReply moveBlocks(Unit unit, Memory cdb, std::optional<Data> written) {
  const uint64_t first = cdb.be32(2);
  const size_t count = cdb.be16(7);
  const size_t size = unit.lun.blockSize;
  // Checked before storage is touched. The sum is 64 bits wide and cannot overflow. On 100 blocks,
  // 2 blocks from 98 pass and 3 are refused.
  if (first + count > unit.lun.blocks) return outOfRange();

  Data moved(count * size);
  for (size_t i = 0; i < count; ++i) {
    // A block that was never written is created empty here, and copying it leaves the zeros in
    // moved.
    Data& block = host().part<Storage>().blocks[{unit.target.wwpn, unit.lun.number, first + i}];
    if (written) block = Memory(*written).bytes(i * size, size);
    Memory(moved).setBytes(i * size, block);
  }
  // A write returns its blocks as well, so both directions report the bytes moved in the same way.
  return {moved};
}

ScsiReply execute(const RemotePort& target, uint64_t address, Memory cdb, const Data& written) {
  // The shift undoes lunAddress. Attentions come before all else, so even INQUIRY and REPORT LUNS
  // use one up.
  size_t& attentions = host().part<Storage>().unitAttentions[{target.wwpn, static_cast<uint32_t>(address >> 48)}];
  if (attentions != 0) {
    --attentions;
    return unitAttention();
  }
  // Answered before the LUN is looked up, so it works whatever LUN it is addressed to.
  if (cdb.u8(0) == 0xA0) return reportLuns(target, cdb);

  const auto lun = std::ranges::find(target.luns, address, [](const Lun& each) { return lunAddress(each.number); });
  if (lun == target.luns.end()) return noSuchLun();
  const Unit unit{target, *lun};
  if (cdb.u8(0) == 0x12) return inquiry(unit, cdb);
  // INQUIRY serves every device type; the block commands below are for type 0 alone.
  if (lun->deviceType != 0) return unknownCommand();
  switch (cdb.u8(0)) {
    case 0x25: return readCapacity10(unit);
    case 0x9E: return readCapacity16(unit, cdb);
    case 0x28: return moveBlocks(unit, cdb, std::nullopt);
    case 0x2A: return moveBlocks(unit, cdb, written);
    default: return unknownCommand();
  }
}

/// What the two callbacks share: the block begins with the target and an FCP_CMND. Returns the sense data.
std::optional<Data> runFcp(Port& port, const Request& request) {
  const Memory block = request.buffers[0];
  const Memory data = request.buffers[1];
  const bool writes = block.u8(20) == 0x2A;
  // WRITE (10) must carry direction 1, and every other command 2.
  if (block.u8(19) != (writes ? 1 : 2)) throw Malformed("wrong data direction");

  auto reply = runScsi(port, block.wwn(0), block.be64(8), block.bytes(20, 16), data.bytes(0, request.word(8)));
  if (!reply) return std::nullopt;
  // The FCP_CMND starts at 8, which puts the CDB at 20 and the expected data length at 36. No more
  // than that length is returned.
  reply->data.resize(std::min<size_t>(reply->data.size(), block.be32(36)));
  data.setBytes(0, reply->data);
  request.setWord(12, static_cast<uint32_t>(reply->data.size()));
  return reply->sense;
}

Status sendScsi(Port& port, const Request& request) {
  const auto sense = runFcp(port, request);
  if (!sense) return kNoSuchRemotePort;
  request.buffers[0].setBytes(40, *sense);
  request.buffers[0].setLe32(168, static_cast<uint32_t>(sense->size()));
  return kDone;
}

Status sendFcp(Port& port, const Request& request) {
  const auto sense = runFcp(port, request);
  if (!sense) return kNoSuchRemotePort;
  const Memory response = request.buffers[0].from(40);
  // Status 2 is a check condition. The sense follows 32 bytes of response, so 18 bytes of it give
  // a length of 50.
  response.setU8(11, sense->empty() ? 0 : 2);
  response.setLe32(16, static_cast<uint32_t>(32 + sense->size()));
  response.setBytes(32, *sense);
  return kDone;
}

const Serves kCallbacks{{144, sendScsi}, {145, sendFcp}};

}  // namespace

std::optional<ScsiReply> runScsi(Port& port, Wwn target, uint64_t lun, Data cdb, const Data& written) {
  const RemotePort* const remote = port.linkUp() ? host().fabric.byWwpn(target) : nullptr;
  if (remote == nullptr) return std::nullopt;
  // Commands of 6 or 10 bytes are filled up with zeros, so that execute can read any field of a
  // 16-byte CDB.
  cdb.resize(16);
  ScsiReply reply = execute(*remote, lun, cdb, written);
  port.part<Statistics>().countExchange(2, static_cast<uint32_t>(reply.data.size() / 4));
  return reply;
}

}  // namespace sim

/*
 * Takes new firmware as the adapter would. Older adapters get it through mailboxes that erase
 * first and then accept pieces of up to 64 bytes, while SLI-4 adapters get the finished object
 * "/prg". The mailbox handlers keep their progress between requests in the port's Flash, and the
 * load-list, area and expansion ROM commands share its progress fields, so starting one disturbs
 * another that is under way. A reset, or a zeroize of the download keys, then takes the reported
 * versions from region 4.
 */
#include "sim/firmware/flash/download.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "sim/firmware/flash/flash_objects.h"
#include "sim/firmware/flash/load_lists.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/hardware.h"
#include "sim/firmware/identity.h"

namespace sim {
namespace {

constexpr uint8_t kLast = 0x01;
constexpr uint8_t kProgram = 0x0A;
constexpr uint8_t kErase = 0x1A;
constexpr uint8_t kEraseArea = 0x18;
constexpr uint8_t kChained = 0x80;

Data pieceOf(const Mailbox& mailbox) {
  const uint32_t size = mailbox.image.le32(12);
  if (size == 0 || size > 64 || mailbox.image.le32(16) != 20) throw Malformed("no such piece");
  // The reversal works on whole words, so it has to come before the cut: a piece of 6 bytes ends
  // in the middle of its second word.
  Data piece = withWordsReversed(mailbox.image.bytes(20, 64));
  piece.resize(size);
  return piece;
}

void append(Data& to, const Data& piece) { to.insert(to.end(), piece.begin(), piece.end()); }

MailboxStatus loadByAddress(Port& port, const Mailbox& mailbox) {
  Flash& flash = port.part<Flash>();
  const uint32_t address = mailbox.image.le32(8);
  const uint32_t within = address % Flash::kBlockSize;
  if (mailbox.image.u8(4) == kErase) {
    // An erase covers exactly one block, from its first byte.
    if (within != 0 || mailbox.image.le32(12) != Flash::kBlockSize) return kMailboxFailed;
    // This also creates the map entry without which programming is refused below.
    flash.blocks[address] = Data(Flash::kBlockSize, 0xFF);
    return kMailboxDone;
  }
  // Address 0x20140 belongs to the block at 0x20000, at offset 0x140.
  const auto block = flash.blocks.find(address - within);
  if ((mailbox.image.u8(4) & ~kLast) != kProgram || block == flash.blocks.end()) return kMailboxFailed;
  Memory(block->second).setBytes(within, pieceOf(mailbox));
  return kMailboxDone;
}

MailboxStatus loadProgram(Port& port, const Mailbox& mailbox) {
  Flash& flash = port.part<Flash>();
  LoadLists& lists = port.part<LoadLists>();
  const uint8_t flags = mailbox.image.u8(4);
  if (flags == kErase) {
    // A full list is reported at the erase, before the host sends a piece. Nothing has changed by
    // then.
    if (lists.flash().size() >= flash.room) return kFlashFull;
    // From here until the last piece, `erasing` means that a load is open; pieces are refused
    // without it.
    flash.erasing = true;
    flash.announcedLength = mailbox.image.le32(12);
    flash.announcedId = mailbox.image.le64(16);
    flash.incoming.clear();
    return kMailboxDone;
  }
  if ((flags & ~(kLast | kChained)) != kProgram || !flash.erasing) return kMailboxFailed;
  append(flash.incoming, pieceOf(mailbox));
  if ((flags & kLast) == 0) return kMailboxDone;

  // The load ends here even if the checks below fail, so another attempt has to begin with an
  // erase.
  flash.erasing = false;
  const Memory image(flash.incoming);
  const uint32_t id = image.be32(4);
  // The image carries its id in bytes 4 to 11, first word first. The announced number has that
  // first word in its lower half, hence the swap.
  if (image.size() != flash.announcedLength || flash.announcedId != (uint64_t{image.be32(8)} << 32 | id)) {
    return kMailboxFailed;
  }
  // A program with the same id is replaced, and the lists in adapter memory are laid out anew.
  lists.add({.id = id, .idTail = image.be32(8), .description = "Downloaded\n"});
  flash.programs[id] = flash.incoming;
  return kMailboxDone;
}

/// Answers `done` when the operation has been polled often enough, otherwise `pending`.
MailboxStatus poll(Flash& flash, const Mailbox& mailbox, uint8_t pending, uint8_t done) {
  // With `slowPolls` at 2, two requests are answered `pending` and the third `done`. The count is
  // then reloaded for the operation that follows.
  const bool finished = flash.pollsLeft == 0;
  flash.pollsLeft = finished ? flash.slowPolls : flash.pollsLeft - 1;
  // The host has to send this address back with its next poll, which lets the callers detect a
  // request that is out of step.
  flash.nextAddress += 0x1000;
  mailbox.image.setU8(5, finished ? done : pending);
  mailbox.image.setLe32(8, flash.nextAddress);
  return kMailboxDone;
}

MailboxStatus fillArea(Flash& flash, const Mailbox& mailbox, bool last) {
  const auto area = flash.areas.find(mailbox.image.u8(7));
  // Pieces must come in order, each at the base plus what the area already holds. Step 3 goes with
  // command byte 0x0A and step 4, the last piece, with 0x0B.
  if (area == flash.areas.end() || flash.erasing || mailbox.image.u8(4) != (last ? kProgram | kLast : kProgram) ||
      mailbox.image.le32(8) != flash.areaBase + area->second.size()) {
    return kMailboxFailed;
  }
  append(area->second, pieceOf(mailbox));
  if (area->second.size() > flash.announcedLength) return kFlashFull;
  mailbox.image.setU8(5, last ? 4 : 3);
  mailbox.image.setLe32(8, static_cast<uint32_t>(flash.areaBase + area->second.size()));
  return kMailboxDone;
}

// Step 1 starts an erase and step 2 polls it; steps 3 and 4 fill the area.
MailboxStatus loadArea(Port& port, const Mailbox& mailbox) {
  Flash& flash = port.part<Flash>();
  const uint8_t step = mailbox.image.u8(6);
  if (step == 3 || step == 4) return fillArea(flash, mailbox, step == 4);
  if (mailbox.image.u8(4) != kEraseArea) return kMailboxFailed;
  if (step == 1) {
    // Creates the area if it is new; filling requires that it exists.
    flash.areas[mailbox.image.u8(7)].clear();
    flash.areaBase = flash.nextAddress = mailbox.image.le32(8);
    flash.announcedLength = mailbox.image.le32(12);
    flash.pollsLeft = flash.slowPolls;
  } else if (step != 2 || !flash.erasing || mailbox.image.le32(8) != flash.nextAddress) {
    return kMailboxFailed;
  }
  // This has to precede poll(), which reloads the counter on its final call. The flag thus falls
  // in the same request that answers 2, and filling may begin.
  flash.erasing = flash.pollsLeft != 0;
  return poll(flash, mailbox, 1, 2);
}

// Step 8 starts an erase, step 9 polls it, and step 10 polls the copy of a program that is already
// in the flash load list.
MailboxStatus loadExpansionRom(Port& port, const Mailbox& mailbox) {
  Flash& flash = port.part<Flash>();
  const uint32_t id = mailbox.image.le32(16);
  if (id >> 24 != 3 || std::ranges::count(port.part<LoadLists>().flashIds(), id) == 0) return kMailboxFailed;
  const uint8_t step = mailbox.image.u8(6);
  if (step == 8) {
    flash.expansionRom.reset();
    flash.pollsLeft = flash.slowPolls;
    // Both answers are 8, so even an erase that needs no waiting is confirmed only by a step 9.
    return poll(flash, mailbox, 8, 8);
  }
  if (mailbox.image.le32(8) != flash.nextAddress) return kMailboxFailed;
  if (step == 9) return poll(flash, mailbox, 8, 9);
  if (step != 10) return kMailboxFailed;
  // Zero means that the poll below will report the copy as done. Afterwards the counter is already
  // reloaded and could not tell.
  if (flash.pollsLeft == 0) flash.expansionRom = id;
  return poll(flash, mailbox, 10, 11);
}

/// "2.12A7", with the release letter from `letters`.
std::string versionOf(uint32_t id, const char* letters) {
  // Only the lower 16 bits count: 0x2197 gives 2, 1, 2, letter 1 and 7, thus "2.12A7" with the
  // letters "NABX".
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u%u%c%u", id >> 12 & 15, id >> 8 & 15, id >> 6 & 3, letters[id >> 4 & 3],
                id & 15);
  return text;
}

void startWakeupPrograms(Port& port, uint32_t /*mode*/) {
  // Until a download has touched the flash, the versions that the adapter was given stay as they
  // are.
  if (port.isSli4() || !port.part<Regions>().has(4) || port.part<Flash>().untouched()) return;
  const Memory wakeup(port.part<Regions>()[4]);
  port.adapter.firmwareVersion = versionOf(wakeup.le32(0), "NABX");
  // A zero word names no boot program, and the old boot version stays.
  if (wakeup.le32(12) != 0) port.adapter.bootCodeVersion = versionOf(wakeup.le32(12), "nabx");
}

MailboxStatus setKey(DownloadKeys& keys, const Mailbox& mailbox) {
  static const std::array<std::string, 3> chain{DownloadKeys().current, "VORKAD DOWNLOAD KEK 1",
                                                "VORKAD DOWNLOAD KEK 2"};
  Data name = withWordsReversed(mailbox.image.bytes(64, 60));
  DownloadKeys::Key key{Memory(name).text(0, name.size()), mailbox.image.bytes(16, 8), mailbox.image.bytes(24, 40)};
  std::ranges::reverse(key.id);
  const auto place = std::ranges::find(chain, key.name);
  // The tests for the chain's ends must come before `place[-1]`. Starting from the default key
  // only the second name is accepted, and the third only after that one.
  if (mailbox.image.be32(8) != 0x20020100 || mailbox.image.be16(12) != 0x2802 ||
      mailbox.image.le16(14) != key.name.size() || place == chain.begin() || place == chain.end() ||
      place[-1] != keys.current) {
    return kMailboxFailed;
  }
  keys.current = key.name;
  keys.installed.push_back(key);
  return kMailboxDone;
}

MailboxStatus security(Port& port, const Mailbox& mailbox) {
  if (port.adapter.deviceId != 0xF180) return kNoSecurityCommand;
  DownloadKeys& keys = port.part<DownloadKeys>();
  switch (mailbox.image.u8(7)) {
    case 5:
      ++keys.zeroized;
      keys.current = DownloadKeys().current;
      startWakeupPrograms(port, 0);
      return kMailboxDone;
    case 12: {
      Data name(64);
      Memory(name).setText(0, name.size(), keys.current);
      mailbox.image.setLe32(8, static_cast<uint32_t>(keys.current.size()));
      mailbox.image.setBytes(12, withWordsReversed(name));
      return kMailboxDone;
    }
    case 13: return setKey(keys, mailbox);
    default: return kMailboxFailed;
  }
}

SliStatus takeGroup(Port& port, WrittenObject& object) {
  const GroupLoader& loader = port.adapter.part<GroupLoader>();
  // A scripted refusal wins before the image is looked at.
  if (!loader.refusal.ok()) return loader.refusal;
  const Memory image(object.contents);
  const uint16_t device = port.adapter.deviceId;
  const uint32_t magic = device == 0xF400 ? 0xFEAA0005 : device == 0xE300 ? 0xFEAA0003 : 0xFEAA0001;
  if (!object.commit || image.size() < 140 || image.be32(4) != magic) return kSliBadRequest;

  StagedFirmware& staged = port.adapter.part<StagedFirmware>();
  staged.version = image.text(44, 32);
  // The values also go into the object, from which the write's response is filled.
  staged.changeStatus = object.changeStatus = loader.changeStatus;
  staged.csf = object.csf = loader.csf;
  // With any other status the new version waits in StagedFirmware, and the adapter goes on
  // reporting the old one.
  if (loader.changeStatus == 0) port.adapter.firmwareVersion = *staged.version;
  return kSliDone;
}

const TakesObject kFirmware("/prg", takeGroup);

const RunsAtReset kWakeUp(startWakeupPrograms);

const ServesMailboxes kCommands{
    {0x01, loadByAddress, Generation::BeforeSli4}, {0x1C, loadProgram, Generation::BeforeSli4},
    {0x81, loadArea, Generation::BeforeSli4},      {0x9C, loadExpansionRom, Generation::BeforeSli4},
    {0xF9, security, Generation::BeforeSli4},
};

}  // namespace

Data Flash::read(uint32_t address, size_t size) const {
  Data bytes;
  // Going byte by byte lets a range cross blocks: two bytes from 0x2FFFF come from the blocks at
  // 0x20000 and 0x30000.
  for (uint32_t at = address; bytes.size() < size; ++at)
    bytes.push_back(blocks.at(at - at % kBlockSize)[at % kBlockSize]);
  return bytes;
}

}  // namespace sim

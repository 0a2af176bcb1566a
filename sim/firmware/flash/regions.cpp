/*
 * Answers reads and writes of configuration regions and reads of transceiver pages, for the driver
 * callbacks and for the mailboxes. Both routes share dump and store, which pick the status and
 * touch the port's Regions. The mailbox route adds offsets, piece sizes, the choice of data area
 * and the rule about creating a region first.
 */
#include "sim/firmware/flash/regions.h"

#include "sim/firmware/hardware.h"

namespace sim {
namespace {

constexpr uint32_t kLastRegion = 32;
constexpr uint8_t kRegionExtension = 5;
constexpr uint8_t kDataInExtension = 0x20;
constexpr size_t kLongestPiece = 512;
constexpr size_t kCountAt = 16;
constexpr size_t kInlineDataAt = 20;
constexpr size_t kOlderImageSize = 128;
constexpr uint32_t kRegionMissing = 0xFFFFFFF5;

enum DumpType : uint32_t { kMemory = 1, kRegion = 2, kTransceiverPage = 3 };
enum UpdateType : uint32_t { kCreate = 1, kWrite = 2, kCleanUp = 3 };

struct Dump {
  MailboxStatus status = kMailboxDone;
  Data contents;
};

// The contains checks come first because indexing the maps would insert an entry, and an empty
// cage must have none. A device id such as 0x0720 masks to 0x0700 and gets the page in the
// module's own order.
Dump dumpTransceiver(Port& port, uint32_t link, uint32_t number) {
  auto& pages = port.adapter.part<Transceivers>().pages;
  if (!pages.contains(link) || !pages[link].contains(number)) return {kMailboxFailed};
  const Data& page = pages[link][number];
  const bool convergedFirmware = (port.adapter.deviceId & 0xFF00) == 0x0700;
  return {kMailboxDone, convergedFirmware ? page : withWordsReversed(page)};
}

// For a transceiver page the region argument is the page number. Memory dumps are refused here;
// dumpByMailbox handles them before it calls this.
Dump dump(Port& port, uint32_t type, uint32_t region, uint32_t link) {
  if (type == kTransceiverPage) return dumpTransceiver(port, link, region);
  if (type != kRegion) return {kUnknownCommand};
  Regions& regions = port.part<Regions>();
  return {regions.statusOf(region), regions.has(region) ? regions[region] : Data()};
}

// The region number is checked before writeStatus, so region 33 gives kRegionInvalid even on an
// adapter that refuses all writes. A refused write leaves no entry in writes.
MailboxStatus store(Port& port, uint32_t region, Data contents) {
  Regions& regions = port.part<Regions>();
  if (region > kLastRegion) return kRegionInvalid;
  if (regions.writeStatus != kMailboxDone) return regions.writeStatus;
  regions.write(region, std::move(contents));
  regions.writes.push_back(region);
  return kMailboxDone;
}

// The library applies the offset itself, so the reply always begins at the region's first byte.
Status dumpForDriver(Port& port, const Request& request) {
  if (!port.isSli4()) return kNotServed;
  const Memory what = request.buffers[0];
  Dump reply = dump(port, what.le32(0), what.le32(4), what.le32(8));
  // Word 8 limits the reply and word 12 returns what was copied: 256 bytes with a limit of 128
  // give 128. A failed dump has no contents and returns 0, with its reason in the third buffer.
  reply.contents.resize(std::min<size_t>(reply.contents.size(), request.word(8)));
  request.buffers[1].setBytes(0, reply.contents);
  request.buffers[2].setLe32(0, reply.status);
  request.setWord(12, static_cast<uint32_t>(reply.contents.size()));
  return kDone;
}

Status updateForDriver(Port& port, const Request& request) {
  if (!port.isSli4()) return kNotServed;
  request.buffers[1].setLe32(0, store(port, request.word(16), request.buffers[0].bytes(0, request.word(8))));
  return kDone;
}

/// Where a command's data travels: in the extension, or in the image behind the parameters.
Memory dataArea(const Mailbox& mailbox, Memory extension) {
  if ((mailbox.image.u8(4) & kDataInExtension) == 0) {
    // Inline data has 128 - 20 = 108 bytes of room.
    return mailbox.image.window(kInlineDataAt, kOlderImageSize - kInlineDataAt);
  }
  if (mailbox.extensionType != kRegionExtension) throw Malformed("not a region extension");
  return extension;
}

MailboxStatus dumpMemory(Port& port, const Mailbox& mailbox) {
  if (port.isSli4()) return kUnknownCommand;
  // The count is in words. Widening it before the multiplication keeps a large count from wrapping
  // to a small size in 32 bits.
  const Memory area = dataArea(mailbox, mailbox.extensionOut).window(0, size_t{mailbox.image.le32(kCountAt)} * 4);
  area.setBytes(0, port.part<AdapterMemory>().read(mailbox.image.le32(12), area.size()));
  return kMailboxDone;
}

MailboxStatus dumpByMailbox(Port& port, const Mailbox& mailbox) {
  if (mailbox.form() == kMemory) return dumpMemory(port, mailbox);
  const Memory image = mailbox.image;
  Dump whole = dump(port, mailbox.form(), image.le16(8), port.function);
  if (whole.status != kMailboxDone) return whole.status;

  const Memory area = dataArea(mailbox, mailbox.extensionOut);
  // An offset past the end is pulled back to the end, which gives a count of 0 instead of an
  // error.
  const Memory rest = Memory(whole.contents).from(std::min<size_t>(image.le16(10), whole.contents.size()));
  // With 1200 bytes stored, offset 1024 and 128 words asked for, 176 bytes are left and 176 are
  // copied, given a large enough extension.
  const size_t count = std::min({rest.size(), area.size(), size_t{image.le32(kCountAt)} * 4, kLongestPiece});
  area.setBytes(0, rest.bytes(0, count));
  // The request counts words in this field, but the reply counts bytes.
  image.setLe32(kCountAt, static_cast<uint32_t>(count));
  return kMailboxDone;
}

MailboxStatus updateByMailbox(Port& port, const Mailbox& mailbox) {
  Regions& regions = port.part<Regions>();
  const uint32_t region = mailbox.image.le16(8);
  const size_t length = mailbox.image.le16(10);
  switch (mailbox.form()) {
    // The new region is all zeros and replaces what was there. It counts as present from then on,
    // which lets a later kWrite pass when needsCreation is set.
    case kCreate: return store(port, region, Data(length));
    case kCleanUp: return regions.writeStatus;
    case kWrite: break;
    default: return kUnknownCommand;
  }
  if (regions.needsCreation && !regions.has(region)) {
    // The status says just that the command failed; this word carries the reason.
    mailbox.image.setLe32(12, kRegionMissing);
    return kMailboxFailed;
  }
  return store(port, region, dataArea(mailbox, mailbox.extensionIn).bytes(0, length));
}

const Serves kCallbacks{{167, dumpForDriver}, {168, updateForDriver}};
const ServesMailboxes kCommands{{0x17, dumpByMailbox}, {0x1B, updateByMailbox}};

}  // namespace

// Bytes after the last whole word stay in place: 1 2 3 4 5 6 becomes 4 3 2 1 5 6. Applying it
// twice restores the input, so encoding and decoding share it.
Data withWordsReversed(Data bytes) {
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) std::reverse(&bytes[at], &bytes[at] + 4);
  return bytes;
}

// Presence is looked at first, so an old entry in absent_ does not matter once the region has been
// written.
MailboxStatus Regions::statusOf(uint32_t region) const {
  if (has(region)) return kMailboxDone;
  if (region > kLastRegion) return kRegionInvalid;
  const auto absent = absent_.find(region);
  return absent != absent_.end() ? absent->second : kRegionNeverWritten;
}

// Checks neither the number nor writeStatus and adds nothing to writes; for requests, the callers
// do that.
void Regions::write(uint32_t region, Data contents) { stored_[region] = std::move(contents); }

void Regions::remove(uint32_t region, MailboxStatus status) {
  stored_.erase(region);
  absent_[region] = status;
}

Transceivers::Transceivers(Adapter& adapter) { Seeds<Transceivers>::sow(adapter, *this); }

}  // namespace sim

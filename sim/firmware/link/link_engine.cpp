/*
 * Answers the link and ring mailboxes from state kept on the port. Counters are copied out and
 * cleared on request. The link and ring blocks are stored as raw bytes by configure and returned
 * unchanged by readBack, with no field of them interpreted. Taking the link up or down changes the
 * port's Link and raises its event count.
 */
#include "sim/firmware/link/link_engine.h"

#include <numeric>

#include "platform/maker_ids.h"
#include "sim/driver/link.h"

namespace sim {
namespace {

MailboxStatus deliverCounters(std::span<uint32_t> counters, Memory image, bool clear) {
  // Starts at 1 because word 0 is the request's own and stays in the reply. Counter 1 goes to byte
  // 8.
  for (size_t i = 1; i < counters.size(); ++i) image.setLe32(4 + 4 * i, counters[i]);
  // Comes after the copy, so the reply to a clearing request still shows the old counts. Word 0 is
  // zeroed too, but never sent.
  if (clear) std::ranges::fill(counters, 0);
  return kMailboxDone;
}

MailboxStatus readStatus(Port& port, const Mailbox& mailbox) {
  return deliverCounters(port.part<LinkCounters>().status, mailbox.image, (mailbox.image.u8(4) & 1) != 0);
}

MailboxStatus readLinkStatus(Port& port, const Mailbox& mailbox) {
  // The whole word must match to clear; other bits beside the top two make it a plain read.
  // readStatus looks at a single bit instead.
  return deliverCounters(port.part<LinkCounters>().errors, mailbox.image, mailbox.image.le32(4) == 0xC0000000);
}

MailboxStatus initLink(Port& port, const Mailbox& mailbox) {
  port.part<LinkEngine>().initFlags = mailbox.image.u8(8);
  // Empties the state that downLink sets, which undoes a link forced down.
  port.part<Link>().state.reset();
  ++port.part<Link>().eventCount;
  return kMailboxDone;
}

MailboxStatus downLink(Port& port, const Mailbox& /*mailbox*/) {
  port.part<Link>().state = Link::kDown;
  ++port.part<Link>().eventCount;
  return kMailboxDone;
}

// One body serves both blocks; the member pointer picks the block at compile time.
template <Data LinkEngine::*kBlock>
MailboxStatus configure(Port& port, const Mailbox& mailbox) {
  Data& block = port.part<LinkEngine>().*kBlock;
  // The block's present size sets how much is copied, 44 bytes for the link and 48 for the ring,
  // and the assignment keeps that size.
  block = mailbox.image.bytes(4, block.size());
  return kMailboxDone;
}

template <Data LinkEngine::*kBlock>
MailboxStatus readBack(Port& port, const Mailbox& mailbox) {
  mailbox.image.setBytes(4, port.part<LinkEngine>().*kBlock);
  return kMailboxDone;
}

MailboxStatus resetRing(Port& port, const Mailbox& /*mailbox*/) {
  // Clears through a view, so the block keeps its 48 bytes. Emptying the vector instead would
  // leave configure with a length of zero.
  Memory(port.part<LinkEngine>().ring).clear();
  return kMailboxDone;
}

MailboxStatus partitionSlim(Port& /*port*/, const Mailbox& mailbox) {
  mailbox.image.setLe32(4, 4);  // Rings.
  return kMailboxDone;
}

MailboxStatus readExchanges(Port& /*port*/, const Mailbox& mailbox) {
  mailbox.image.setLe32(4, 512);  // Free exchanges.
  return kMailboxDone;
}

/// The same command writes while the board is offline and reads while it is online.
MailboxStatus accessUla(Port& port, const Mailbox& mailbox) {
  const Memory image = mailbox.image;
  // The access word is checked first, so a request without it neither stores nor reveals anything.
  if (image.le32(4) != maker::kUlaAccessWord) return kMailboxFailed;
  auto& ula = port.part<LinkEngine>().ula;
  // A write on an online board is no failure: it is ignored, and the reply shows the stored words
  // in place of those sent. Offline, the reply repeats what was just stored.
  if (port.state == BoardState::Offline) ula = {image.le32(8), image.le32(12)};
  image.setLe32(8, ula[0]);
  image.setLe32(12, ula[1]);
  return kMailboxDone;
}

const ServesMailboxes kCommands{
    {0x05, initLink, Generation::BeforeSli4},
    {0x06, downLink, Generation::BeforeSli4},
    {0x07, configure<&LinkEngine::link>, Generation::BeforeSli4},
    {0x08, partitionSlim, Generation::BeforeSli4},
    {0x09, configure<&LinkEngine::ring>, Generation::BeforeSli4},
    {0x0A, resetRing, Generation::BeforeSli4},
    {0x0B, readBack<&LinkEngine::link>, Generation::BeforeSli4},
    {0x0C, readBack<&LinkEngine::ring>, Generation::BeforeSli4},
    {0x0E, readStatus},
    {0x10, readExchanges, Generation::BeforeSli4},
    {0x12, readLinkStatus},
    {0x98, accessUla, Generation::BeforeSli4},
};

}  // namespace

// Only a new part has these values; a clearing request sets the counters to 0, not back to them.
LinkCounters::LinkCounters() {
  std::iota(status.begin(), status.end(), 100);
  std::iota(errors.begin(), errors.end(), 200);
}

}  // namespace sim

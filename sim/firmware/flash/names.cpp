/*
 * Serves the mailboxes that read and change a port's World Wide Names, and settles which pair the
 * port takes at boot. The commands change region 0 or the volatile pair and leave port.wwpn and
 * port.wwnn alone. Those two follow in adoptNames, which warmBoot calls and coldBoot reaches
 * through it.
 */
#include "sim/firmware/flash/names.h"

#include "sim/firmware/flash/regions.h"
#include "sim/host.h"

namespace sim {
namespace {

constexpr uint32_t kNvRegion = 0;
constexpr size_t kNvParmsAt = 20;
constexpr size_t kNvParmsSize = 20;

Data encode(const Port& port, NamePair names) {
  Data bytes(16);
  Memory(bytes).setWwn(0, names.wwpn);
  Memory(bytes).setWwn(8, names.wwnn);
  return port.isSli4() ? bytes : withWordsReversed(bytes);
}

// Padding to 16 bytes makes a name missing from a short region read as 0.
NamePair decode(const Port& port, Data bytes) {
  bytes.resize(16);
  if (!port.isSli4()) bytes = withWordsReversed(bytes);
  return {Memory(bytes).wwn(0), Memory(bytes).wwn(8)};
}

// The volatile pair covers the first 16 of the 20 bytes; the last 4 still come from region 0, or
// are zeros without it.
MailboxStatus readNvParms(Port& port, const Mailbox& mailbox) {
  Regions& regions = port.part<Regions>();
  const auto& volatilePair = port.part<Names>().volatilePair;
  if (!volatilePair && !regions.has(kNvRegion)) return regions.statusOf(kNvRegion);

  Data parameters = regions.has(kNvRegion) ? regions[kNvRegion] : Data();
  parameters.resize(kNvParmsSize);
  mailbox.image.setBytes(kNvParmsAt, parameters);
  if (volatilePair) mailbox.image.setBytes(kNvParmsAt, encode(port, *volatilePair));
  return kMailboxDone;
}

MailboxStatus writeNvParms(Port& port, const Mailbox& mailbox) {
  Regions& regions = port.part<Regions>();
  if (regions.writeStatus != kMailboxDone) return regions.writeStatus;
  if (regions.needsCreation && !regions.has(kNvRegion)) return regions.statusOf(kNvRegion);
  regions.write(kNvRegion, mailbox.image.bytes(kNvParmsAt, kNvParmsSize));
  regions.writes.push_back(kNvRegion);
  return kMailboxDone;
}

// A restart in any other state clears the flag again.
MailboxStatus restart(Port& port, const Mailbox& /*mailbox*/) {
  port.part<Names>().restarted = port.state == BoardState::WarmStart;
  return kMailboxDone;
}

MailboxStatus writeVolatile(Port& port, const Mailbox& mailbox) {
  Names& names = port.part<Names>();
  const bool prepared = names.restarted && port.state == BoardState::WarmStart && (mailbox.image.u8(0) & 1) != 0;
  if (!port.isSli4() && !prepared) return kMailboxFailed;
  const NamePair pair = decode(port, mailbox.image.bytes(kNvParmsAt, 16));
  // A pair of zeros takes the volatile pair away, so the next boot falls back to region 0.
  names.volatilePair = pair == NamePair{} ? std::nullopt : std::optional(pair);
  // The flag serves one write: before SLI-4, a second needs another restart.
  names.restarted = false;
  return kMailboxDone;
}

// A WWPN of 0 in the chosen pair brings in both factory names, even if its WWNN is set. A volatile
// pair {0, 5} therefore gives the factory pair and skips the stored one.
void adoptNames(Port& port) {
  Names& names = port.part<Names>();
  NamePair pair = names.volatilePair.value_or(storedNames(port).value_or(NamePair{}));
  if (pair.wwpn == 0) pair = names.factory;
  port.wwpn = pair.wwpn;
  port.wwnn = pair.wwnn;
}

const Seeds<Regions> kFactoryNames([](Port& port, Regions& regions) {
  Data parameters = encode(port, port.part<Names>().factory);
  const Data address(parameters.begin(), parameters.begin() + 8);
  parameters.resize(kNvParmsSize);
  regions.write(kNvRegion, parameters);
  regions.write(32, address);
  if (!port.isSli4()) regions.write(16, address);
});

const ServesMailboxes kCommands{
    {0x02, readNvParms},
    {0x03, writeNvParms},
    {0x1A, restart, Generation::BeforeSli4},
    {0x32, writeVolatile},
};

}  // namespace

std::optional<NamePair> storedNames(Port& port) {
  Regions& regions = port.part<Regions>();
  return regions.has(kNvRegion) ? std::optional(decode(port, regions[kNvRegion])) : std::nullopt;
}

void warmBoot(Port& port) {
  // What the port boots with is what the other processes of the host have written to it too.
  const auto lock = host().lock();
  port.state = BoardState::Online;
  adoptNames(port);
}

void coldBoot(Port& port) {
  const auto lock = host().lock();
  // This must come before warmBoot, as adoptNames prefers the volatile pair.
  port.part<Names>().volatilePair.reset();
  warmBoot(port);
}

}  // namespace sim

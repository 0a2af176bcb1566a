/*
 * Keeps DH-CHAP settings and secrets as raw records, keyed by the pair of port names in their
 * first 16 bytes. Requests come in through withTable, which fetches the one Authentication that
 * the adapter's ports share and lets its refusal answer before a handler runs. Settings and
 * secrets are set by separate requests, and a pair needs both before authenticate accepts it.
 * Saving copies the live table aside; later edits do not reach that copy until the next save.
 */
#include "sim/services/auth.h"

#include "sim/driver/request.h"

namespace sim {
namespace {

using Pair = Authentication::Pair;

constexpr Status kNotConfigured = 0x8001;
constexpr Status kUnknownLocalPort = 0x8005;
constexpr Status kSomeEntriesFailed = 0x8032;
constexpr uint32_t kMostEntries = 16;
constexpr size_t kEntrySize = 48;
constexpr uint16_t kNoSecret = 3;

Pair pairAt(Memory record) { return {record.wwn(0), record.wwn(8)}; }

// Entries follow a 12-byte header, so entry 2 starts at 12 + 2 * 48 = 108. An index past the
// buffer throws Malformed, which bounds the loops that trust a count from the request.
Memory entryAt(Memory config, size_t index) { return config.window(12 + kEntrySize * index, kEntrySize); }

// Looks at every port of the adapter, not just the one that got the request, because the table is
// shared.
bool isOwn(const Adapter& adapter, Wwn name) {
  return std::ranges::any_of(adapter.ports, [name](const Port& port) { return port.wwpn == name; });
}

/// Every entry gets the status of its own change.
template <class Change>
Status changeEach(Memory config, Change change) {
  if (config.le32(0) != 1) return kMalformedRequest;
  Status result = kDone;
  // A count larger than the buffer throws at the first entry that does not fit; the changes made
  // before it stay.
  for (size_t i = 0; i < config.le32(4); ++i) {
    const Memory entry = entryAt(config, i);
    const Status status = change(entry);
    entry.setLe32(40, status);
    // A failure does not stop the loop, so the caller has to read the status at offset 40 of each
    // entry to see which failed.
    if (status != kDone) result = kSomeEntriesFailed;
  }
  return result;
}

Status setEntries(Port& port, Authentication& auth, const Request& request) {
  return changeEach(request.buffers[0], [&](Memory entry) {
    if (!isOwn(port.adapter, entry.wwn(0))) return kUnknownLocalPort;
    auth.table.entries[pairAt(entry)] = entry.bytes(0, kEntrySize);
    return kDone;
  });
}

Status getEntries(Port& port, Authentication& auth, const Request& request) {
  constexpr Wwn kEveryPair = ~Wwn{0};
  const Wwn selection = request.buffers[0].wwn(0);
  const Memory config = request.buffers[1];
  const bool everyPort = request.buffers[2].u8(0) != 0;
  // Copied out now because the loop below overwrites entry 0 with its first result. It also means
  // that the buffer must have room for one entry whatever the selection is.
  const Pair preset = pairAt(entryAt(config, 0));
  const auto selected = [&](const Pair& pair) {
    // Selection 0 asks for exactly the pair in entry 0, whichever port it belongs to; the port
    // filter applies to the other selections.
    if (selection == 0) return pair == preset;
    return (everyPort || pair.first == port.wwpn) && (selection == kEveryPair || pair.second == selection);
  };
  if (config.le32(0) != 1) return kMalformedRequest;

  const uint32_t capacity = std::min(config.le32(4), kMostEntries);
  uint32_t found = 0;
  for (const auto& [pair, entry] : auth.table.entries) {
    if (!selected(pair)) continue;
    if (found < capacity) entryAt(config, found).setBytes(0, entry);
    ++found;
  }
  // The count goes on past the capacity: with room for 4 and 6 matches, 4 entries are written and
  // 6 is reported. It stops at 16.
  config.setLe32(4, std::min(found, kMostEntries));
  // An empty result is an error only when particular names were asked for.
  return found != 0 || selection == kEveryPair ? kDone : kNotConfigured;
}

Status deleteEntries(Port&, Authentication& auth, const Request& request) {
  if (request.buffers[1].u8(0) != 0) {
    auth.table = {};
    return kDone;
  }
  return changeEach(request.buffers[0], [&](Memory entry) {
    auth.table.secrets.erase(pairAt(entry));
    return auth.table.entries.erase(pairAt(entry)) != 0 ? kDone : kNotConfigured;
  });
}

Status setSecrets(Port& port, Authentication& auth, const Request& request) {
  const Memory record = request.buffers[0];
  if (!isOwn(port.adapter, record.wwn(0))) return kUnknownLocalPort;
  // The whole buffer is stored, so its size decides how much getSecrets later writes back.
  auth.table.secrets[pairAt(record)] = record.bytes(0, record.size());
  return kDone;
}

Status getSecrets(Port&, Authentication& auth, const Request& request) {
  const Memory record = request.buffers[0];
  if (const auto stored = auth.table.secrets.find(pairAt(record)); stored != auth.table.secrets.end()) {
    // Throws Malformed if the caller's buffer is shorter than the stored record.
    record.setBytes(0, stored->second);
  } else {
    record.setLe16(18, kNoSecret);
    record.setLe16(150, kNoSecret);
  }
  return kDone;
}

Status persist(Port&, Authentication& auth, const Request&) {
  auth.persisted = auth.table;
  return kDone;
}

Status deletePersisted(Port&, Authentication& auth, const Request&) {
  auth.persisted.reset();
  return kDone;
}

Status authenticate(Port&, Authentication& auth, const Request& request) {
  const Pair pair{request.buffers[0].wwn(0), request.buffers[1].wwn(0)};
  if (!auth.table.entries.contains(pair) || !auth.table.secrets.contains(pair)) return kNotConfigured;
  auth.authenticated.insert(pair);
  return kDone;
}

Status tellState(Port&, Authentication& auth, const Request& request) {
  const Memory record = request.buffers[0];
  if (!auth.table.entries.contains(pairAt(record))) return kNotConfigured;
  const bool done = auth.authenticated.contains(pairAt(record));
  record.setU8(16, done ? 2 : 1);
  record.setU8(21, done ? 0x03 : 0);
  return kDone;
}

// The handler is a template argument, so each instance is a plain function of port and request
// that fits the callback table.
template <Status (*kHandler)(Port&, Authentication&, const Request&)>
Status withTable(Port& port, const Request& request) {
  if (!port.isSli4()) return kNotServed;
  Authentication& auth = port.adapter.part<Authentication>();
  return auth.refusal != 0 ? auth.refusal : kHandler(port, auth, request);
}

const Serves kCallbacks{
    {180, withTable<setEntries>},      {181, withTable<getEntries>},    {182, withTable<setSecrets>},
    {183, withTable<getSecrets>},      {184, withTable<deleteEntries>}, {185, withTable<persist>},
    {186, withTable<deletePersisted>}, {187, withTable<authenticate>},  {188, withTable<tellState>},
};

}  // namespace
}  // namespace sim

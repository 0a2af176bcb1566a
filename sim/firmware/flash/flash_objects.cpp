/*
 * Serves the requests that read, write, list and delete the objects in a port's flash. A write
 * gathers its pieces in `incoming`, and only the last one offers the whole to a taker registered
 * for that name and then stores it. A delete erases first and then runs the step registered for
 * the name. Takers and steps are registered by constructors of global objects in the topics' own
 * files.
 */
#include "sim/firmware/flash/flash_objects.h"

namespace sim {
namespace {

constexpr uint32_t kLengthMask = 0xFFFFFF;
constexpr uint32_t kEndOfFile = 0x80000000;
constexpr uint32_t kNoCommit = 0x40000000;
constexpr uint32_t kCanResetPci = 0x20000000;

using Taker = SliStatus (*)(Port&, WrittenObject&);

// Created at first use, because registering constructors in other files may run before this file's
// globals are set up. It is never destroyed, so the order of destruction at exit does not matter
// either.
std::map<std::string, Taker>& takers() {
  static auto& all = *new std::map<std::string, Taker>;
  return all;
}

std::map<std::string, void (*)(Port&)>& deleteSteps() {
  static auto& all = *new std::map<std::string, void (*)(Port&)>;
  return all;
}

std::string nameIn(const SliRequest& request) { return request.payload.text(24, 104); }

// A request with a host buffer is 12 bytes longer than one without.
bool hasRightLength(const SliRequest& request) {
  return request.length == (request.hostBuffer.size() != 0 ? 128 : 116);
}

SliStatus readObject(Port& port, const SliRequest& request) {
  if (!hasRightLength(request)) return kSliBadRequest;
  FlashObjects& flash = port.part<FlashObjects>();
  if (!flash.has(nameIn(request))) return kNoSuchObject;
  const Memory object = flash[nameIn(request)];

  // Without a host buffer the answer is just the object's size.
  size_t answer = object.size();
  bool atEnd = false;
  if (request.hostBuffer.size() != 0) {
    const Memory rest = object.from(request.payload.le32(20));
    answer = std::min<size_t>(rest.size(), request.payload.le32(16) & kLengthMask);
    request.hostBuffer.setBytes(0, rest.bytes(0, answer));
    // Reading 2,000 bytes in pieces of 1,500 gives 1,500 without the end mark, then 500 with it.
    // An empty object is at its end at once.
    atEnd = answer == rest.size();
  }
  request.payload.setLe32(16, static_cast<uint32_t>(answer));
  request.payload.setLe32(20, atEnd ? kEndOfFile : 0);
  request.respond(8);
  return kSliDone;
}

SliStatus completeWrite(Port& port, const SliRequest& request, uint32_t control) {
  FlashObjects& flash = port.part<FlashObjects>();
  const std::string name = nameIn(request);
  WrittenObject object{std::move(flash.incoming), (control & kNoCommit) == 0, (control & kCanResetPci) != 0,
                       flash.changeStatus, flash.csf};
  // A moved-from vector has no guaranteed contents. Clearing it here, before the taker can refuse,
  // also leaves nothing behind for the next write.
  flash.incoming.clear();
  // The taker comes before the store: it may refuse, which keeps the old object, or change the two
  // values that go into the response.
  const SliStatus status = takers().contains(name) ? takers()[name](port, object) : kSliDone;
  if (!status.ok()) return status;
  if (object.commit) flash.objects[name] = std::move(object.contents);
  request.payload.setU8(20, object.changeStatus);
  request.payload.setU8(21, object.csf ? 1 : 0);
  return kSliDone;
}

SliStatus writeObject(Port& port, const SliRequest& request) {
  const uint32_t control = request.payload.le32(16);
  const uint32_t offset = request.payload.le32(20);
  Data& incoming = port.part<FlashObjects>().incoming;
  // Offset 0 starts afresh and abandons a write that was left unfinished. This must precede the
  // check below, which would otherwise refuse it.
  if (offset == 0) incoming.clear();
  if (!hasRightLength(request) || offset != incoming.size()) return kSliBadRequest;

  const Data piece = request.hostBuffer.bytes(0, control & kLengthMask);
  incoming.insert(incoming.end(), piece.begin(), piece.end());
  request.payload.setLe32(16, control & kLengthMask);
  // completeWrite() puts its two bytes into this word, so it has to be zeroed before that call.
  request.payload.setLe32(20, 0);
  request.respond(8);
  return (control & kEndOfFile) != 0 ? completeWrite(port, request, control) : kSliDone;
}

struct Entry {
  bool isDirectory;
  size_t size;
};

/// What lies directly in a directory, by name.
std::map<std::string, Entry> entriesIn(const FlashObjects& flash, const std::string& directory) {
  // The closing slash keeps "/cfg" from matching a path such as "/cfgs/a".
  const std::string prefix = directory.ends_with('/') ? directory : directory + '/';
  std::map<std::string, Entry> entries;
  const auto add = [&](const std::string& path, size_t size) {
    if (!path.starts_with(prefix) || path.size() == prefix.size()) return;
    const size_t slash = path.find('/', prefix.size());
    // For "/cfg/a/b" in "/cfg" this gives "a", a directory whose size is its number of entries, 1.
    // Without a further slash the count is huge and substr() takes the rest of the path.
    const std::string name = path.substr(prefix.size(), slash - prefix.size());
    const bool isDirectory = slash != std::string::npos;
    entries[name] = {isDirectory, isDirectory ? entriesIn(flash, prefix + name).size() : size};
  };
  for (const auto& [path, contents] : flash.objects) add(path, contents.size());
  // The added slash makes add() see a directory even if no object lies in it. "/" itself is
  // skipped, as nothing follows the prefix.
  for (const std::string& path : flash.directories) add(path.ends_with('/') ? path : path + '/', 0);
  return entries;
}

SliStatus listObjects(Port& port, const SliRequest& request) {
  if (!hasRightLength(request)) return kSliBadRequest;
  const FlashObjects& flash = port.part<FlashObjects>();
  const auto entries = entriesIn(flash, nameIn(request));
  // A known directory without entries gives an empty list, not an error.
  if (entries.empty() && std::ranges::count(flash.directories, nameIn(request)) == 0) return kNoSuchObject;

  const size_t asked = request.payload.le16(16);
  // Clamping keeps the subtraction below from wrapping. With 5 entries, a start at 3 and 4 asked
  // for, 2 records are written.
  const size_t first = std::min<size_t>(request.payload.le16(18), entries.size());
  const size_t count = std::min(asked, entries.size() - first);
  auto entry = std::next(entries.begin(), static_cast<std::ptrdiff_t>(first));
  for (size_t i = 0; i < count; ++i, ++entry) {
    const Memory record = request.hostBuffer.window(i * 160, 160);
    record.setU8(3, entry->second.isDirectory ? 0x20 : 0);
    record.setLe32(4, static_cast<uint32_t>(entry->second.size));
    record.setText(8, 24, entry->first);
    record.setText(32, 128, entry->second.isDirectory ? "" : port.adapter.firmwareVersion);
  }
  // Asking for no entries is how the host learns their total number.
  request.payload.setLe32(16, static_cast<uint32_t>(asked == 0 ? entries.size() : count));
  request.respond(4);
  return kSliDone;
}

SliStatus deleteObject(Port& port, const SliRequest& request) {
  if (request.length != 112) return kSliBadRequest;
  const std::string name = nameIn(request);
  if (port.part<FlashObjects>().objects.erase(name) == 0) return kNoSuchObject;
  // The step runs after the erase, so an object that it puts under the same name stays.
  if (deleteSteps().contains(name)) deleteSteps()[name](port);
  return kSliDone;
}

const ServesSliConfig kCommands{
    {kCommonSubsystem, 0xAB, readObject},
    {kCommonSubsystem, 0xAC, writeObject},
    {kCommonSubsystem, 0xAD, listObjects},
    {kCommonSubsystem, 0xAE, deleteObject},
};

}  // namespace

RunsAtDelete::RunsAtDelete(const std::string& name, void (*step)(Port&)) { deleteSteps()[name] = step; }

TakesObject::TakesObject(const std::string& name, Taker take) { takers()[name] = take; }

}  // namespace sim

#include <hbarm/host_list.h>
#include <hbarm/named_lock.h>
#include <unistd.h>

#include <cstdlib>

#include "base/scope_exit.h"
#include "base/text.h"
#include "runtime/files/shared_files.h"
#include "runtime/files/text_lines.h"
#include "runtime/settings/paths.h"

namespace hbarm {
namespace {

constexpr char kListName[] = "hbahosts.lst";
constexpr size_t kLongestLine = 1023;
constexpr std::string_view kBlanks = " \t";

/// Views of a line.
struct HostEntry {
  std::string_view address;
  std::optional<std::string_view> port;
  std::string_view name;
};

/// Takes the front of `rest` off, up to the first of the characters at or behind `from`.
std::string_view takeUntil(std::string_view& rest, std::string_view characters, size_t from = 0) {
  const std::string_view front = rest.substr(0, rest.find_first_of(characters, from));
  rest.remove_prefix(front.size());
  return front;
}

std::optional<std::string_view> takeAddress(std::string_view& rest, size_t lineLength) {
  constexpr size_t kShortestIpv4 = 7;
  if (rest.starts_with('[')) {
    rest.remove_prefix(1);
    const std::string_view address = takeUntil(rest, "]");
    if (address.empty() || rest.empty()) return std::nullopt;
    rest.remove_prefix(1);
    return address;
  }
  if (std::count(rest.begin(), rest.end(), ':') >= 2)
    return takeUntil(rest, kBlanks, rest.find(':', rest.find(':') + 1));

  const std::string_view whole = rest;
  const std::string_view address = takeUntil(rest, " \t:#");
  if (lineLength < kShortestIpv4 || address.find_first_not_of("0123456789.") != address.npos) return std::nullopt;
  if (std::count(address.begin(), address.end(), '.') == 3) return address;
  rest = {};
  return whole;
}

std::optional<HostEntry> parseEntry(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  std::string_view rest = trimFront(line, kBlanks);
  if (rest.empty() || rest.starts_with('#')) return std::nullopt;
  const auto address = takeAddress(rest, line.size());
  if (!address) return std::nullopt;

  HostEntry entry{*address};
  rest = trimFront(rest, kBlanks);
  if (rest.starts_with(':')) {
    rest = trimFront(rest.substr(1), kBlanks);
    entry.port = takeUntil(rest, " \t#");
  }
  takeUntil(rest, "#");
  if (!rest.empty()) rest.remove_prefix(1);
  entry.name = nextToken(rest, kBlanks);
  return entry;
}

/// The list as it stands, set against one host.
class HostList {
 public:
  HostList(std::string_view text, std::string_view name, const char* address)
      : text_(text), name_(name), address_(address) {
    for (const std::string_view line : linesOf(text, kLongestLine)) {
      const auto entry = parseEntry(line);
      if (!entry) continue;
      const bool sameName = entry->name == name_;
      const bool sameAddress = entry->address == address_;
      duplicates_ += sameName && sameAddress;
      conflicts_ |= sameName != sameAddress;
      if (!sameName && !sameAddress) others_ += line;
    }
  }

  FileEdit addOrReplace() const {
    const std::string entry = formatText("%-48s# %s\n", address_, std::string(name_).c_str());
    if (conflicts_ || duplicates_ > 1) return FileEdit::replace(others_ + missingNewline(others_) + entry);
    if (duplicates_ == 1) return FileEdit::keep();
    return FileEdit::replace(std::string(text_) + missingNewline(text_) + entry);
  }

  FileEdit remove() const { return FileEdit::replace(others_); }

 private:
  std::string_view text_;
  std::string_view name_;
  const char* address_;
  std::string others_;  ///< The entries that have neither its name nor its address.
  int duplicates_ = 0;
  bool conflicts_ = false;
};

std::string listPath() { return std::string(kInstallDir) + kListName; }

/// Agents read the list without a lock, and find it whole whenever they read it. Other management tools and older
/// releases keep off it only through the named lock, so every change takes that one before the list's own.
RM_STATUS changeList(FileEdit (HostList::*change)() const, const char* name, const RM_IP_INFO& address,
                     bool mustExist) try {
  char text[RM_IP_TEXT_SIZE];
  CRM_IPtoStrA(&address, text);
  const std::string_view host = textOrEmpty(name);
  int named = -1;
  if (RM_createSemaphore(0, "hbahost_lock", &named) == 0) return RM_STATUS_ERROR;
  const ScopeExit close([named] { RM_closeSemaphore(named); });
  if (RM_acquireSemaphore(named) == 0) return RM_STATUS_ERROR;
  const ScopeExit release([named] { RM_releaseSemaphore(named); });
  struct Change {
    FileEdit (HostList::*edit)() const;
    std::string host;
    std::string address;
  };
  const auto changed = changeSharedFile({.path = listPath(), .mustExist = mustExist},
                                        {[](std::string_view list, const Change& asked) {
                                           return (HostList(list, asked.host, asked.address.c_str()).*asked.edit)();
                                         },
                                         Change{change, std::string(host), text}});
  return changed ? RM_STATUS_OK : RM_STATUS_ERROR;
} catch (const std::exception&) {
  return RM_STATUS_ERROR;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_ParseHostFileEntry(char* line, char** hostName, char** address, uint32_t* port) {
  static char noName[] = "";
  if (line == nullptr || hostName == nullptr || address == nullptr) return RM_STATUS_ERROR_ARG;
  *hostName = noName;
  const auto terminated = [line](std::string_view piece) {
    char* start = line + (piece.data() - line);
    start[piece.size()] = '\0';
    return start;
  };

  const std::string_view whole = line;
  const auto entry = parseEntry(whole);
  if (whole.ends_with('\n')) terminated(whole.substr(0, whole.size() - 1));
  if (!entry) return RM_STATUS_ERROR_ARG;
  *address = terminated(entry->address);
  if (entry->port && port != nullptr) *port = static_cast<uint32_t>(std::strtoul(terminated(*entry->port), nullptr, 0));
  if (!entry->name.empty()) *hostName = terminated(entry->name);
  return RM_STATUS_OK;
}

RM_STATUS CRM_AddOrReplaceHostInHostFile(const char* hostName, RM_IP_INFO address) {
  // A name of more than one line would add an entry of its own.
  if (contains(textOrEmpty(hostName), "\n")) return RM_STATUS_ERROR;
  return changeList(&HostList::addOrReplace, hostName, address, /*mustExist=*/false);
}

RM_STATUS CRM_RemoveHostInHostFile(const char* hostName, RM_IP_INFO address) {
  if (access(listPath().c_str(), F_OK) != 0) return RM_STATUS_OK;
  return changeList(&HostList::remove, hostName, address, /*mustExist=*/true);
}

#include "runtime/registry/model/feature_overrides.h"

#include <algorithm>
#include <utility>

#include "base/text.h"

namespace hbarm {
namespace {

constexpr std::string_view kEndOfGroup = "EOL";
constexpr std::string_view kEndOfTable = "EOF";
constexpr std::string_view kEveryPort = "all";
constexpr std::string_view kComstarPorts = "comstar";

// clang-format off
constexpr std::string_view models[] = {
    kEveryPort,
    kEndOfGroup,

    // The Trosk family.
    "e100", "e10a", "e10c", "e131", "fc50", "e180",
    "fwdownload=0", "flashloadlist=0", "wakeups=0", "pciregs=2", "beacon=0", "quicktest=2", "intloop=0", "extloop=0",
    "echotest=0", "dhchap=0",
    kEndOfGroup,

    // The FCoE functions of the Dravon and Quessa families.
    "0214", "0704", "714",
    "fwdownload=0", "flashloadlist=0", "wakeups=0", "pciregs=2", "quicktest=0", "posttest=0", "pciloop=0", "intloop=0",
    "echotest=0", "bootfromsan=2", "advdiag=0", "diagdump=0", "loopmap=0", "enablebfs=0",
    kEndOfGroup,

    kComstarPorts,
    "changewwn=0", "bootfromsan=0", "advdiag=0", "wakeups=0", "flashloadlist=0", "beacon=0", "quicktest=0",
    "posttest=0", "echotest=0", "diagdump=0", "pciloop=0", "intloop=0", "extloop=0", "pciregs=0", "loopmap=0",
    "wwnmgmtdialog=0", "enablebfs=0",
    kEndOfGroup,

    kEndOfTable,
};
// clang-format on

using Entries = std::span<const std::string_view>;

/// The entries from the first that `selects` to the end of the group; empty when there is none.
template <class Predicate>
Entries from(Entries entries, Predicate selects) {
  return {std::find_if(entries.begin(), entries.end(), selects), entries.end()};
}

std::optional<uint32_t> answerIn(Entries entries, std::string_view feature) {
  entries = from(entries, [feature](std::string_view entry) { return contains(entry, feature); });
  if (entries.empty()) return std::nullopt;
  const char digit = entries.front().back();
  return digit >= '0' && digit <= '9' ? digit - '0' : 0;
}

bool meansEveryPort(std::string_view entry) { return contains(entry, kEveryPort); }

}  // namespace

std::vector<CSubFeatureList> parseFeatureOverrides() {
  std::vector<CSubFeatureList> groups;
  CSubFeatureList group;
  for (const std::string_view entry : models) {
    if (entry == kEndOfGroup || entry == kEndOfTable) {
      groups.push_back(std::exchange(group, {}));
    } else {
      group.InitSubList(entry);
    }
    if (entry == kEndOfTable) break;
  }
  return groups;
}

// Entries match by substring, and in each pass only the first group that selects the port is heard.
std::optional<uint32_t> featureOverride(std::span<const CSubFeatureList> groups, std::string_view feature,
                                        uint16_t deviceId, bool comstar) {
  for (const CSubFeatureList& group : groups) {
    const Entries selected = from(group.entries, meansEveryPort);
    if (group.entries.size() <= 1 || selected.empty()) continue;
    if (const auto answer = answerIn(selected, feature)) return answer;
    break;
  }

  char device[8];
  formatInto(device, "%x", deviceId);
  const auto selectsPort = [&](std::string_view entry) {
    return (comstar && contains(entry, kComstarPorts)) || contains(entry, device);
  };
  for (const CSubFeatureList& group : groups) {
    if (group.entries.empty() || meansEveryPort(group.entries.front())) continue;
    if (const Entries selected = from(group.entries, selectsPort); !selected.empty())
      return answerIn(selected, feature);
  }
  return std::nullopt;
}

}  // namespace hbarm

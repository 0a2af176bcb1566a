// What the host's release files say about its operating system.
#include <hbarm/versions.h>

#include <unistd.h>

#include <algorithm>

#include "base/text.h"
#include "runtime/files/text_lines.h"
#include "runtime/files/whole_files.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

constexpr size_t kLongestLine = 255;
constexpr std::string_view kMaker = "VMware ";

bool exists(const char* path) { return access(path, F_OK) == 0; }

std::string esxiVersion() {
  constexpr size_t kLongestText = 63;
  auto contents = readWholeFile("/etc/vmware/ft-vmk-version");
  if (!contents) contents = readWholeFile("/etc/vmware/esxupdate/esxupdate.conf").value_or("");

  std::string product(kMaker);
  std::string_view version;
  for (const std::string_view line : linesOf(*contents, kLongestLine)) {
    const size_t equals = line.find('=');
    if (equals == line.npos) continue;
    const std::string lower = lowerCase(line);
    const std::string_view value = trimBack(trimFront(line.substr(equals + 1), " "), "\n");
    if (contains(lower, "product") || contains(lower, "distribution")) {
      product = std::string(kMaker).append(value).substr(0, kLongestText);
    } else if (contains(lower, "version") && !contains(lower, "ft-version")) {
      version = value.substr(0, kLongestText);
    }
  }
  if (version.empty()) return product;
  if (product.size() + 1 + version.size() <= kLongestText) product.append(" ").append(version);
  rm_fprintf(LogFp, "\nEPT: CRM_GetOsVersion: %s", product.c_str());
  return product;
}

std::string osReleaseText(std::string_view contents) {
  struct Key {
    std::string_view start;
    size_t shortestLine;
  };
  std::string text;
  for (const std::string_view line : linesOf(contents, kLongestLine)) {
    for (const Key& key : {Key{"NAME=", 12}, Key{"VERSION_ID=", 16}}) {
      if (!line.starts_with(key.start) || line.size() < key.shortestLine) continue;
      text.append(trim(line.substr(key.start.size()), "\"'\n")).append(" ");
    }
  }
  return text;
}

/// Counted from 0; empty when there are too few.
std::string wordOf(std::string_view text, size_t index, std::string_view separators = kWhiteSpace) {
  const auto words = tokensOf(text, separators);
  return std::string(index < words.size() ? words[index] : "");
}

std::string redHatText(std::string_view contents) {
  if (contains(contents, "XenServer")) return "XenSrv";
  const std::string release = wordOf(contents, 6);
  return "RH" + wordOf(release, 0, ".") + "." + wordOf(release, 1, ".");
}

std::string suseText(std::string_view contents) {
  const auto lines = linesOf(contents);
  const auto valueOf = [&lines](std::string_view key) {
    const auto line = std::find_if(lines.begin(), lines.end(), [key](auto text) { return contains(text, key); });
    return line != lines.end() ? wordOf(*line, 2) : "";
  };
  return "SL" + valueOf("VERSION") + "." + valueOf("PATCHLEVEL");
}

struct ReleaseFile {
  const char* path;
  std::string (*textOf)(std::string_view contents);
  size_t longestText;  ///< A longer one comes from a file of another form, and names nothing.
};

constexpr ReleaseFile kReleaseFiles[] = {
    {"/etc/os-release", osReleaseText, SIZE_MAX},
    {"/etc/redhat-release", redHatText, 9},
    {"/etc/SuSE-release", suseText, 9},
};

}  // namespace
}  // namespace hbarm

using namespace hbarm;

uint32_t CRM_GetOsVersionStr(char* text, uint32_t size) try {
  fillText({text, size}, esxiVersion());
  return RM_OS_VMWARE;
} catch (const std::exception&) {
  fillText({text, size}, kMaker);
  return RM_OS_VMWARE;
}

RM_STATUS GetLinuxDistribution(char* text) try {
  text[0] = '\0';
  for (const ReleaseFile& file : kReleaseFiles) {
    if (!exists(file.path)) continue;
    const auto contents = readWholeFile(file.path);
    if (!contents) break;
    const std::string name = file.textOf(*contents);
    if (name.size() <= file.longestText) copyText({text, kLongestLine + 1}, name);
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR;
} catch (const std::exception&) {
  return RM_STATUS_ERROR;
}

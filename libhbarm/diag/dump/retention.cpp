#include "diag/dump/retention.h"

#include <dirent.h>
#include <hbarm/dump.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "adapter/identification.h"
#include "base/text.h"
#include "diag/dump/dump_type.h"
#include "diag/dump/names.h"
#include "runtime/files/text_lines.h"
#include "runtime/files/whole_files.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/registry/port_queries.h"

namespace hbarm {
namespace {

constexpr uint32_t kDefaultRetention = 10;
constexpr uint32_t kLargestRetention = 500;
constexpr size_t kLongestPreferenceLine = 127;
constexpr size_t kSerialCharactersInPattern = 8;

/// Empty when the directory cannot be opened.
std::vector<std::string> entriesOf(const char* directory) {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(directory), closedir);
  if (!listing) return names;
  while (const dirent* entry = readdir(listing.get())) names.emplace_back(entry->d_name);
  return names;
}

struct DumpFile {
  std::string path;
  timespec modified;
  bool writable;
};

std::vector<DumpFile> findFiles(const std::string& directory, std::string_view pattern, uint32_t kind) {
  std::vector<DumpFile> files;
  const std::string_view extension = extensionOf(kind);
  if (extension.empty() || Dump_IsDirentValid(directory.c_str(), 1) == 0) return files;
  // An empty pattern would take every adapter's files.
  if (pattern.empty()) pattern = kNoSerialNumber;
  for (const std::string& name : entriesOf(directory.c_str())) {
    traceText(LogBit::Dumps, "\n Found: FileName=%s", name.c_str());
    if (!name.ends_with(extension) || name.find(extension) != name.size() - extension.size()) continue;
    traceText(LogBit::Dumps, "\n  Can: FileName=%s", name.c_str());
    const std::string path = directory + "/" + name;
    struct stat file {};
    if (!contains(name, pattern) || stat(path.c_str(), &file) != 0) continue;
    traceText(LogBit::Dumps, "\n  Match: FileName=%s", name.c_str());
    files.push_back({path, file.st_mtim, (file.st_mode & S_IWUSR) != 0});
  }
  return files;
}

size_t retentionCount() {
  uint32_t count = 0;
  GetRmPreference(kRetentionKey, count);
  return count > kLargestRetention ? kDefaultRetention : count;
}

size_t surplusOf(size_t all, size_t writable, uint32_t kind) {
  enum PurgeCase { kWithinCount, kNoneWritable, kAllWritableGo, kOldestGo };
  const size_t retention = retentionCount();
  const size_t excess = all < retention ? 0 : all - retention + 1;
  size_t surplus = std::min(excess, writable);
  if (kind == RM_DUMP_FILE_FAT && surplus > 0) --surplus;
  const PurgeCase purgeCase = excess == 0          ? kWithinCount
                              : writable == 0      ? kNoneWritable
                              : writable <= excess ? kAllWritableGo
                                                   : kOldestGo;
  traceText(LogBit::Dumps, "\n nMatchCount=%zu, nMatchRoCount=%zu, nMatchNonRoCount=%zu", all, all - writable,
            writable);
  traceText(LogBit::Dumps, "\n nPurgeCase=%d, nPurgeCount=%zu", purgeCase, surplus);
  return surplus;
}

/// Returns the status of the last kind.
RM_STATUS forKinds(RM_STATUS (*act)(const char*, uint32_t), const std::string& pattern,
                   std::initializer_list<uint32_t> kinds) {
  RM_STATUS status = RM_STATUS_OK;
  for (const uint32_t kind : kinds) status = act(pattern.c_str(), kind);
  return status;
}

std::string dumpIdOf(HBA_NAME wwpn, bool brevikConverged) {
  const uint32_t board = CvnGetBoardNumber(wwpn);
  if (!brevikConverged && !isBrevikFC(board) && !isFennix(board)) return portDumpId(wwpn);
  HBA_NAME fcoe{};
  const bool viaFcoe = brevikConverged && board >= MAXHOSTADAPTERS && CvnGetFcoeWwpn(wwpn, &fcoe) == RM_STATUS_OK;
  return vpdDumpId(viaFcoe ? fcoe : wwpn);
}

}  // namespace

RM_STATUS GetRmPreference(std::string_view name, uint32_t& value) {
  value = kDefaultRetention;
  const std::string preferences = readWholeFile(kPreferencePath).value_or("");
  for (std::string_view line : linesOf(preferences, kLongestPreferenceLine)) {
    if (!contains(line, name)) continue;
    nextToken(line, ":");
    const std::string_view number = trim(trimFront(line, ":"));
    if (number.empty()) break;
    value = static_cast<uint32_t>(std::strtol(std::string(number).c_str(), nullptr, 10));
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR;
}

}  // namespace hbarm

using namespace hbarm;

uint32_t Dump_IsDirentValid(const char* directory, uint32_t standardPosition) try {
  if (directory == nullptr || standardPosition == 0) return 0;
  const std::vector<std::string> names = entriesOf(directory);
  return std::count(names.begin(), names.end(), ".") != 0 && std::count(names.begin(), names.end(), "..") != 0;
} catch (const std::exception&) {
  return 0;
}

RM_STATUS Dump_PurgeDumpFilesUnix(const char* pattern, uint32_t kind) try {
  traceDumpEntry();
  std::string directory;
  if (readDumpDirectory(directory) != RM_STATUS_OK) return RM_STATUS_OK;
  std::vector<DumpFile> files = findFiles(directory, textOrEmpty(pattern), kind);
  const size_t all = files.size();
  std::erase_if(files, [](const DumpFile& file) { return !file.writable; });
  // Where times are coarse, the name breaks a tie, so that each kind loses the file of the same set.
  std::sort(files.begin(), files.end(), [](const DumpFile& a, const DumpFile& b) {
    return std::tie(a.modified.tv_sec, a.modified.tv_nsec, a.path) <
           std::tie(b.modified.tv_sec, b.modified.tv_nsec, b.path);
  });
  files.resize(surplusOf(all, files.size(), kind));
  for (const DumpFile& file : files) {
    traceText(LogBit::Dumps, "\n   DELETE: FileName=%s", file.path.c_str());
    std::remove(file.path.c_str());
  }
  return RM_STATUS_OK;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS Dump_PurgeDumpFiles(const char* id, uint32_t family) {
  Dump_PurgeDumpFilesUnix(id, RM_DUMP_FILE_TXT);
  const RM_STATUS status = Dump_PurgeDumpFilesUnix(id, RM_DUMP_FILE_DMP);
  if (isSabrelFamily(family)) return Dump_PurgeDumpFilesUnix(id, RM_DUMP_FILE_CEE);
  return storesDumps(family) ? Dump_PurgeDumpFilesUnix(id, RM_DUMP_FILE_BIN) : status;
}

RM_STATUS Dump_PurgeCnaDumpFiles(const char* serial, uint32_t core) try {
  const std::string_view id = textOrEmpty(serial).empty() ? kNoSerialNumber : serial;
  const std::string pattern = hostAndId(id.substr(0, kSerialCharactersInPattern));
  if (core != 0) return Dump_PurgeDumpFilesUnix(pattern.c_str(), RM_DUMP_FILE_CORE);
  return forKinds(Dump_PurgeDumpFilesUnix, pattern, {RM_DUMP_FILE_FAT, RM_DUMP_FILE_EFD, RM_DUMP_FILE_TXT});
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS Dump_DeleteDumpFilesUnix(const char* pattern, uint32_t kind) try {
  traceDumpEntry();
  traceText(LogBit::Dumps, " (%s)", std::string(trimFront(extensionOf(kind), ".")).c_str());
  std::string directory;
  if (const RM_STATUS status = readDumpDirectory(directory)) return status;
  for (const DumpFile& file : findFiles(directory, textOrEmpty(pattern), kind)) {
    if (!file.writable) continue;
    traceText(LogBit::Dumps, "\n  Del: FileName=%s", file.path.c_str());
    std::remove(file.path.c_str());
  }
  return RM_STATUS_OK;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS Dump_DeleteDumpFiles(HBA_NAME wwpn) try {
  const bool dravon = hasFeature(wwpn, Feature::Dravon);
  const bool brevikConverged = hasFeature(wwpn, Feature::BrevikCna);
  const RM_STATUS status =
      forKinds(Dump_DeleteDumpFilesUnix, dumpIdOf(wwpn, brevikConverged),
               {RM_DUMP_FILE_TXT, RM_DUMP_FILE_DMP, RM_DUMP_FILE_CEE, RM_DUMP_FILE_BIN, RM_DUMP_FILE_CORE});
  if (!dravon || brevikConverged) return status;
  return forKinds(Dump_DeleteDumpFilesUnix, hostAndId(convergedDumpId(wwpn)),
                  {RM_DUMP_FILE_FAT, RM_DUMP_FILE_EFD, RM_DUMP_FILE_TXT, RM_DUMP_FILE_CORE});
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

#include "config/parameters/files/solaris_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>

#include "base/scope_exit.h"
#include "base/text.h"
#include "config/parameters/driver_type.h"
#include "runtime/files/file_names.h"
#include "runtime/files/shared_files.h"
#include "runtime/files/text_lines.h"
#include "runtime/files/whole_files.h"

namespace hbarm {
namespace {

constexpr char kTmfcPath[] = "/kernel/drv/tmfc.conf";
constexpr char kCvnfcPath[] = "/etc/driver/drv/cvnfc.conf";
constexpr char kVrnqdPath[] = "/etc/driver/drv/vrnqd.conf";

/// Marks a line that names a device of the driver, and sets no parameter of ours.
constexpr std::string_view kDeviceMark = ":tmfc";

const char* pathFor(uint8_t driverCode, std::string_view name) {
  if (driverCode != kDriverSolarisV2 && driverCode != kDriverSolarisV3) return kTmfcPath;
  if (name == "cvnfc") return kCvnfcPath;
  if (name == "cvnfc_legacy") return "/kernel/drv/cvnfc.conf";
  if (name == "vrnqd_legacy") return "/kernel/drv/vrnqd.conf";
  return kVrnqdPath;
}

void emit(SolarisFile::Row& row, bool isNew, std::string& text) {
  if (row.state != RM_CONF_ROW_TO_WRITE) return;
  if (isNew) {
    appendLine(text, row.text);
  } else {
    text += row.text;
  }
  row.state = RM_CONF_ROW_WRITTEN;
}

bool switchesTargetModeOn(std::string_view statement) {
  const auto setting = Setting::in(statement.substr(std::min(statement.find("target-mode"), statement.size())));
  return setting && setting->number().value_or(0) != 0;
}

}  // namespace

SolarisFile::SolarisFile(uint8_t driverCode, std::string_view name)
    : path_(pathFor(driverCode, name)), driverName_(name.substr(0, name.rfind(kLegacySuffix))) {}

/// A file that is missing is started empty, except the driver's own. Only a name that leads nowhere is made: a link, a
/// pipe or a device planted there is not followed, waited on or opened. One that another writer made meanwhile is read.
std::optional<std::string> SolarisFile::readText() const {
  if (auto text = readWholeFile(path_)) return text;
  if (path_ == kTmfcPath) return std::nullopt;
  const Descriptor made(open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, DEFFILEMODE));
  return made || errno == EEXIST ? readWholeFile(path_) : std::nullopt;
}

RM_STATUS SolarisFile::read() {
  const auto text = readText();
  if (!text) return RM_STATUS_ERROR_DP_CONF_FILE_OPEN;
  for (const std::string_view line : linesOf(*text)) rows.push_back({std::string(line)});
  return RM_STATUS_OK;
}

SharedFile SolarisFile::shared() const {
  return {.path = path_, .mode = DEFFILEMODE, .mustExist = path_ == kTmfcPath, .backup = ".old"};
}

bool SolarisFile::isSameFileAs(const SolarisFile& other) const {
  const auto file = linkedPath(path_);
  return path_ == other.path_ || (file && file == linkedPath(other.path_));
}

std::optional<SolarisFile::Line> SolarisFile::parse(Row& row) const {
  const auto setting = Setting::in(row.text);
  if (row.state != RM_CONF_ROW_TO_WRITE || !setting || contains(row.text, kDeviceMark)) return std::nullopt;
  const std::string_view key = setting->key;
  if (!contains(key, driverName_)) return Line{&row, *setting, "", key};
  const size_t dash = key.find('-');
  return Line{&row, *setting, key.substr(0, dash), dash != key.npos ? key.substr(dash + 1) : ""};
}

std::vector<SolarisFile::Line> SolarisFile::linesFor(std::string_view parameter) {
  std::vector<Line> lines;
  for (Row& row : rows) {
    if (const auto line = parse(row); line && line->parameter == parameter) lines.push_back(*line);
  }
  return lines;
}

/// A parameter's global line comes before those of its instances.
void SolarisFile::merge(Row& row, std::string& text) {
  const auto old = parse(row);
  for (Row& candidate : added) {
    const auto fresh = parse(candidate);
    if (!old || !fresh || !equalsIgnoringCase(old->parameter, fresh->parameter)) continue;
    if (!fresh->isGlobal()) {
      emit(row, false, text);
    } else if (old->isGlobal()) {
      old->drop();
    }
    emit(candidate, true, text);
  }
  emit(row, false, text);
}

std::string SolarisFile::emitted() {
  std::string text;
  for (Row& row : rows) merge(row, text);
  for (Row& row : added) emit(row, true, text);
  return text;
}

// Emitting marks the rows, so it marks a copy's: the tables stay as the edit left them, whatever is asked of them.
std::string SolarisFile::merged() const { return SolarisFile(*this).emitted(); }

RM_STATUS SolarisFile::write() {
  const std::string text = merged();
  // The table came from a read that created the file; one that has gone since is not made again by a write.
  SharedFile file = shared();
  file.mustExist = true;
  const auto written = changeSharedFile(file, FileChange::toText(text));
  return written ? RM_STATUS_OK : RM_STATUS_ERROR_DP_CONF_FILE_WRITE;
}

RM_STATUS SolarisFile::change(const std::function<RM_STATUS(bool& write)>& edit) {
  return changeOptionFile(shared(), FileChange::remadeEachPass([&](std::string_view text) {
                            // Asked again of a newer text when a clean-up removed the lock meanwhile: the tables are
                            // made anew of it.
                            rows.clear();
                            added.clear();
                            for (const std::string_view line : linesOf(text)) rows.push_back({std::string(line)});
                            bool write = true;
                            if (const RM_STATUS status = edit(write)) return FileEdit::fail(status);
                            return write ? FileEdit::replace(merged()) : FileEdit::keep();
                          }));
}

DriverFiles::DriverFiles(uint8_t driverCode, const std::string& driverName, bool olderRelease)
    : olderRelease(olderRelease), live(driverCode, driverName + std::string(olderRelease ? kLegacySuffix : "")) {
  legacy.emplace(driverCode, driverName + std::string(kLegacySuffix));
  // Two names of one file would take its lock twice, and the second would wait for the first for ever.
  if (legacy->isSameFileAs(live)) legacy.reset();
}

RM_STATUS DriverFiles::change(const std::function<bool()>& edit) {
  return live.change([&](bool&) {
    if (!legacy) {
      edit();
      return RM_STATUS_OK;
    }
    return legacy->change([&](bool& write) {
      write = edit();
      return RM_STATUS_OK;
    });
  });
}

}  // namespace hbarm

using namespace hbarm;

RM_STATUS SolarisReadConfFile(uint32_t* lineCount, uint32_t* width, char** table, uint8_t** states, uint32_t spareRows,
                              uint8_t driverCode, const char* name) try {
  const auto text = SolarisFile(driverCode, textOrEmpty(name)).readText();
  if (!text) return RM_STATUS_ERROR_DP_CONF_FILE_OPEN;
  char* rows = makeLineTable(*text, 1, spareRows, *lineCount, *width);
  if (rows == nullptr) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  auto* rowStates = static_cast<uint8_t*>(std::calloc(std::max<size_t>(size_t{*lineCount} + spareRows, 1), 1));
  if (rowStates == nullptr) {
    std::free(rows);
    return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  }
  std::fill_n(rowStates, *lineCount, RM_CONF_ROW_TO_WRITE);
  *table = rows;
  *states = rowStates;
  return RM_STATUS_OK;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

RM_STATUS SolarisWriteConfFile(uint32_t lineCount, uint32_t spareRows, uint32_t width, char* table, uint8_t* states,
                               uint8_t driverCode, const char* name) try {
  const ScopeExit freeBoth([table, states] {
    std::free(table);
    std::free(states);
  });
  if (table == nullptr || states == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;

  SolarisFile file(driverCode, textOrEmpty(name));
  const std::vector<std::string_view> rows = rowsOf(table, size_t{lineCount} + spareRows, width);
  for (size_t i = 0; i < rows.size(); ++i) {
    (i < lineCount ? file.rows : file.added).push_back({std::string(rows[i]), states[i]});
  }
  return file.write();
} catch (const std::exception&) {
  return RM_STATUS_ERROR_DP_CONF_FILE_WRITE;
}

uint32_t isTargetModeParamEnabled(const char* driverName) try {
  const auto text = readWholeFile(textOrEmpty(driverName) == "cvnfc" ? kCvnfcPath : kVrnqdPath);
  if (!text) return 1;
  return std::ranges::any_of(linesOf(*text), [](std::string_view line) {
    return !IsCommentLine(line) && std::ranges::any_of(tokensOf(line, ";"), switchesTargetModeOn);
  });
} catch (const std::exception&) {
  return 1;
}

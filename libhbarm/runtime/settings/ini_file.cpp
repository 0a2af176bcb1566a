#include "runtime/settings/ini_file.h"

#include "base/file.h"
#include "base/text.h"
#include "base/unwaiting_open.h"
#include "runtime/files/other_users.h"
#include "runtime/log.h"
#include "runtime/settings/host_settings.h"
#include "runtime/version.h"

namespace hbarm {
namespace {

char IniFnFull[kPathSize];
char LogFnFull[kPathSize];
Stream IniFp;

struct WordKey {
  std::string_view key;
  uint32_t OptionRecord::*field;
};

constexpr WordKey kWordKeys[] = {
    {"DBG_MODE", &OptionRecord::DBG_MODE}, {"LOG_MODE", &OptionRecord::LOG_MODE}, {"PARAM01", &OptionRecord::PARAM01},
    {"PARAM02", &OptionRecord::PARAM02},   {"PARAM03", &OptionRecord::PARAM03},   {"PARAM04", &OptionRecord::PARAM04},
    {"INSIZER", &OptionRecord::INSIZER},   {"OUTSIZER", &OptionRecord::OUTSIZER}, {"INSIZEW", &OptionRecord::INSIZEW},
    {"OUTSIZEW", &OptionRecord::OUTSIZEW},
};

/// False for a key that is not known.
bool setOption(std::string_view key, uint64_t number) {
  for (const WordKey& row : kWordKeys) {
    if (row.key != key) continue;
    Options.*row.field = static_cast<uint32_t>(number);
    return true;
  }
  if (key == "FILLBYTE") Options.FILLBYTE = static_cast<uint8_t>(number);
  return key == "FILLBYTE" || key == "REMOTE_HBA_WWPN";
}

void processLine(std::string_view line, int lineNumber) {
  line = trimFront(line, " \t");
  const std::string key = upperCase(line.substr(0, line.find_first_of("= \t\n")));
  if (key.empty() || key.starts_with('/')) return;
  const std::string_view value = trimFront(line.substr(key.size()), "= \t");
  const int base = startsWithIgnoringCase(value, "0x") ? 16 : 10;
  if (!setOption(key, leadingNumber<uint64_t>(value, base).value_or(0))) {
    rm_printf(ERR10_UNKNOWN_TOKEN, IniFnFull, lineNumber, key.c_str());
  }
}

/// A path that cannot be looked up stays empty, and is reported as any other that cannot be opened.
Stream openConfigured(RM_STATUS (*lookUp)(PathBuffer), PathBuffer path, Stream (*openAt)(const char* path)) {
  copyText(path, "");
  lookUp(path);
  Stream file = openAt(path.data());
  if (!file) rm_printf(ERR01_FILE_OPEN_ERR, path.data());
  return file;
}

}  // namespace

void setOptionDefaults() {
  Options.INSIZER = Options.INSIZEW = 32;
  Options.OUTSIZER = Options.OUTSIZEW = 128;
  Options.FILLBYTE = 0;
}

uint32_t OpenIniFile() {
  IniFp =
      openConfigured(getIniFilePath, IniFnFull, [](const char* path) { return streamOf(openRegularFile(path), "r"); });
  return IniFp ? 1 : 0;
}

int ProcessIniFile() {
  if (!IniFp) return EOF;
  char line[132];
  for (int number = 1; std::fgets(line, sizeof line, IniFp.get()) != nullptr; ++number) processLine(line, number);
  return std::fclose(IniFp.release());
}

void OpenLogFile() {
  if (LogFp != nullptr) std::fclose(std::exchange(LogFp, nullptr));
  // It stays open until the library is unloaded. Its default lies in /tmp, where any user may have been first.
  LogFp = openConfigured(getLogFilePath, LogFnFull, [](const char* path) {
            return streamOf(openOwnFile(path, O_WRONLY | O_CREAT | O_APPEND, DEFFILEMODE), "a");
          }).release();
  rm_fprintf(LogFp, "\n\nQLX VERSION:  %s", libraryVersionText().c_str());
}

}  // namespace hbarm

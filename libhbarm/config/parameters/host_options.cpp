#include "config/parameters/host_options.h"

#include <algorithm>
#include <cstdlib>

#include "base/text.h"
#include "runtime/files/text_lines.h"
#include "runtime/files/whole_files.h"

namespace hbarm {

std::string optionName(std::string_view parameter) {
  std::string name(parameter);
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

std::string portOptionKey(uint32_t board, std::string_view parameter) {
  return formatText("tmfc%d_", board) + optionName(parameter);
}

std::string globalOptionKey(std::string_view parameter) { return "tmfc_" + optionName(parameter); }

// A line reads: /vmkernel/module/tmfc/options = "tmfc_log_verbose=1 tmfc0_lun_queue_depth=0x10"
void readVMwareConfFile(std::string_view key, uint32_t* value) {
  constexpr size_t kLongestLine = 2047;
  const std::string contents = readWholeFile(kHostOptionsPath).value_or("");
  const std::string assignment = std::string(key) + '=';
  std::string_view setting;
  for (const std::string_view line : linesOf(contents, kLongestLine)) {
    const size_t equals = line.find('=');
    if (equals == line.npos || !contains(line, "tmfc")) continue;
    for (const std::string_view token : tokensOf(line.substr(equals + 1), " \t\n")) {
      if (contains(token, assignment)) setting = token;
    }
  }
  if (setting.ends_with('"')) setting.remove_suffix(1);
  const auto pieces = tokensOf(setting, "=");
  *value = pieces.empty() ? kOptionNotSet
                          : static_cast<uint32_t>(std::strtoul(std::string(pieces.back()).c_str(), nullptr, 0));
}

}  // namespace hbarm

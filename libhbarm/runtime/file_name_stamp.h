#pragma once

#include <ctime>
#include <string>

#include "base/text.h"

namespace hbarm {

/// "261231-235959": the local time as the names of dump and log files carry it. Empty when it cannot be had.
inline std::string fileNameStamp(std::time_t moment = time(nullptr)) {
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) return "";
  return formatText("%02d%02d%02d-%02d%02d%02d", local.tm_year % 100, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, local.tm_sec);
}

}  // namespace hbarm

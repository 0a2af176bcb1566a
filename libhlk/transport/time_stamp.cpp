#include <hlk/time_stamp.h>

#include <array>

#include "base/text.h"

namespace {

constexpr uint32_t kFirstYear = 1970;
constexpr uint64_t kSecondsPerDay = 86'400;
constexpr uint64_t kDaysPer400Years = 146'097;

uint32_t daysInYear(uint32_t year) { return tmfc_isLeap(year) != 0 ? 366 : 365; }

uint32_t daysInMonth(uint32_t year, uint32_t month) {
  constexpr std::array<uint32_t, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[month - 1] + (month == 2 && tmfc_isLeap(year) != 0 ? 1 : 0);
}

}  // namespace

int tmfc_isLeap(uint32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0; }

int tmfc_GetTimeOfDay(const timeval* time, char* buffer, size_t size) {
  const auto seconds = static_cast<uint64_t>(std::max<time_t>(time->tv_sec, 0));
  const auto ofDay = static_cast<uint32_t>(seconds % kSecondsPerDay);
  auto days = static_cast<uint32_t>(seconds / kSecondsPerDay % kDaysPer400Years);

  auto year = static_cast<uint32_t>(kFirstYear + 400 * (seconds / kSecondsPerDay / kDaysPer400Years));
  while (days >= daysInYear(year)) days -= daysInYear(year++);
  uint32_t month = 1;
  while (days >= daysInMonth(year, month)) days -= daysInMonth(year, month++);

  hlk::formatInto({buffer, size}, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, days + 1, ofDay / 3600, ofDay / 60 % 60,
                  ofDay % 60);
  return static_cast<int>(hlk::textOf({buffer, size}).size());
}

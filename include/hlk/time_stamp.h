/* The calendar behind the time stamps of the library's log. */
#pragma once

#include <hlk/export.h>
#include <sys/time.h>

/* Writes the seconds of `time` as UTC, "2000-02-29T23:59:59", and returns the number of characters written.
 * Null: time and buffer must not be null. */
HLK_API int tmfc_GetTimeOfDay(const struct timeval* time, char* buffer, size_t size);

/* 1 for a leap year of the Gregorian calendar, else 0. */
HLK_API int tmfc_isLeap(uint32_t year);

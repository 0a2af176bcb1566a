// The files that the first LRM_InitLib opens, in the order of these calls.
#pragma once

#include <cstdint>

namespace hbarm {

inline constexpr char ERR01_FILE_OPEN_ERR[] = "\nFile Open Error:   file=%s";
inline constexpr char ERR10_UNKNOWN_TOKEN[] = "\nError, Unknown Token: file=%s, line=%d, token=%s";
inline constexpr char ERR11_MALLOC_ERR[] = "\nMalloc Error: ID=%d";

/// Resets the four mailbox sizes and the fill byte of Options.
void setOptionDefaults();
/// 1 when the INI file is open; otherwise 0, and a message on the console.
uint32_t OpenIniFile();
/// Sets Options from the open INI file and closes it. Returns the result of the close.
int ProcessIniFile();
/// Opens the process log, or reopens it, and begins its banner line.
void OpenLogFile();

}  // namespace hbarm

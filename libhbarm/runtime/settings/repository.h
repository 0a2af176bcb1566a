// The directory in which firmware files are staged.
#pragma once

#include <string_view>

#include "runtime/settings/paths.h"

namespace hbarm {

/// With a final '/'. The first LRM_InitLib fills it.
extern char clientRepository[kPathSize];

/// Splits a path behind its last '/' and before the last '.' of the rest. The three are views of `path`.
void splitpath(std::string_view path, std::string_view* directory, std::string_view* name, std::string_view* extension);

/// Where the file is kept in the repository; on a read-only system, the path itself. `out` holds kPathSize bytes and is
/// returned.
char* GenerateRepositoryNameUNIX(std::string_view path, char* out);
char* GenerateRepositoryNameA(std::string_view path, char* out);
/// There are no wide paths on this platform: does nothing.
void GenerateRepositoryNameW(const wchar_t* path, wchar_t* out);

/// Whether the root file system was read-only when this was first learnt.
bool IsReadOnlyFS();

}  // namespace hbarm

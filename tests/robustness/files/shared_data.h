// The file that the tests of shared files change, and the change that they make of it: a line of the writer's own,
// added to whatever the file holds, so that a lost change shows as a missing line.
#pragma once

#include <string>
#include <string_view>

#include "runtime/files/shared_files.h"

namespace test {

inline const std::string kSharedFolder = "/tmp/shared";
inline const std::string kData = kSharedFolder + "/data";

inline const hbarm::FileChange kAddMine{
    [](std::string_view text) { return hbarm::FileEdit::replace(std::string(text) + "mine\n"); }};

}  // namespace test

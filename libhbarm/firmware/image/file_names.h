// What the name of a firmware file says about it.
#pragma once

#include <cstdint>
#include <string_view>

namespace hbarm {

enum class FileKind : uint32_t { Unknown = 0, All = 1, Dwc = 2, Bwc = 3, Fwc = 4, Prg = 5, Ufi = 10, Grp = 14 };

/// By the last four characters, which are all in lower or all in upper case.
FileKind kindByEnding(std::string_view name);

/// Whether the kind's extension occurs anywhere in the name.
bool mentionsKind(std::string_view name, FileKind kind);

/// The first kind whose extension occurs anywhere in the name.
FileKind kindByMention(std::string_view name);

/// Whether each load area of an absolute image, and an ALL file as a whole, ends with a check word.
enum class ChecksumType : uint32_t { CheckWords = 1, None = 2 };

/// None only when all the text behind the name's first dot is "aif" or "AIF".
ChecksumType GetFileChecksumType(std::string_view name);

constexpr bool isUsableImageName(std::string_view name) { return name.size() >= 4 && name.size() <= 255; }

/// How the system log shows a file. Only a backslash cuts the name: a path on this host is shown whole.
constexpr std::string_view reportedName(std::string_view name) { return name.substr(name.rfind('\\') + 1); }

}  // namespace hbarm

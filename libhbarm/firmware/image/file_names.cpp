#include "firmware/image/file_names.h"

#include "base/text.h"

namespace hbarm {
namespace {

struct Extension {
  FileKind kind;
  std::string_view lower;
  std::string_view upper;
};

/// The order decides for a name that mentions several.
constexpr Extension kExtensions[] = {
    {FileKind::All, ".all", ".ALL"}, {FileKind::Prg, ".prg", ".PRG"}, {FileKind::Dwc, ".dwc", ".DWC"},
    {FileKind::Bwc, ".bwc", ".BWC"}, {FileKind::Fwc, ".fwc", ".FWC"}, {FileKind::Ufi, ".ufi", ".UFI"},
    {FileKind::Grp, ".grp", ".GRP"},
};

bool mentions(std::string_view name, const Extension& extension) {
  return contains(name, extension.lower) || contains(name, extension.upper);
}

}  // namespace

FileKind kindByEnding(std::string_view name) {
  for (const Extension& extension : kExtensions) {
    if (name.ends_with(extension.lower) || name.ends_with(extension.upper)) return extension.kind;
  }
  return FileKind::Unknown;
}

bool mentionsKind(std::string_view name, FileKind kind) {
  for (const Extension& extension : kExtensions) {
    if (extension.kind == kind) return mentions(name, extension);
  }
  return false;
}

FileKind kindByMention(std::string_view name) {
  for (const Extension& extension : kExtensions) {
    if (mentions(name, extension)) return extension.kind;
  }
  return FileKind::Unknown;
}

ChecksumType GetFileChecksumType(std::string_view name) {
  const std::string_view fromDot = name.substr(std::min(name.find('.'), name.size()));
  return fromDot == ".aif" || fromDot == ".AIF" ? ChecksumType::None : ChecksumType::CheckWords;
}

}  // namespace hbarm

#include "runtime/files/file_attributes.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/text.h"

namespace hbarm {
namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";

/// The permissions that an access ACL gives the owning group: those of its entry, within the mask. None for a value
/// that is not an ACL.
std::optional<mode_t> owningGroupOf(std::string_view acl) {
  // A little-endian version word, then eight bytes an entry: tag, permissions, id.
  constexpr uint32_t kVersion = 2;
  constexpr size_t kEntrySize = 8;
  constexpr uint16_t kOwningGroup = 0x04;
  constexpr uint16_t kMask = 0x10;
  ByteReader in(bytesOf(acl));
  if (in.le32() != kVersion || in.remaining() % kEntrySize != 0) return std::nullopt;
  std::optional<mode_t> group;
  mode_t mask = S_IRWXO;
  while (in.ok() && in.remaining() != 0) {
    const uint16_t tag = in.le16();
    const auto permissions = static_cast<mode_t>(in.le16() & S_IRWXO);
    in.skip(sizeof(uint32_t));
    if (tag == kOwningGroup) group = permissions;
    if (tag == kMask) mask = permissions;
  }
  if (!in.ok() || !group) return std::nullopt;
  // The entries' rwx bits are those of the others' class in a mode; the group's are the next three up.
  constexpr int kToGroupBits = 3;
  return (*group & mask) << kToGroupBits;
}

/// The extended attribute `name` of an open file; none when it has none or it cannot be read.
std::optional<std::string> attributeOf(int descriptor, const char* name) {
  for (int tried = 0; tried < 3; ++tried) {  // One that grows between the two calls.
    const ssize_t size = fgetxattr(descriptor, name, nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<size_t>(size), '\0');
    const ssize_t read = fgetxattr(descriptor, name, value.data(), value.size());
    if (read >= 0) return value.substr(0, static_cast<size_t>(read));
    if (errno != ERANGE) return std::nullopt;
  }
  return std::nullopt;
}

std::vector<std::string> attributeNames(int descriptor) {
  for (int tried = 0; tried < 3; ++tried) {
    const ssize_t size = flistxattr(descriptor, nullptr, 0);
    if (size <= 0) return {};
    std::string list(static_cast<size_t>(size), '\0');
    const ssize_t listed = flistxattr(descriptor, list.data(), list.size());
    if (listed < 0 && errno == ERANGE) continue;
    std::vector<std::string> names;
    for (const std::string_view name :
         tokensOf(std::string_view(list).substr(0, std::max<ssize_t>(listed, 0)), std::string_view("\0", 1))) {
      names.emplace_back(name);
    }
    return names;
  }
  return {};
}

}  // namespace

std::optional<mode_t> copyAttributes(int from, int to, mode_t mode) {
  const std::vector<std::string> names = attributeNames(from);
  // A folder's default ACL is for the files made in it, not for one that takes another's place.
  for (const std::string& name : attributeNames(to)) {
    if (std::ranges::find(names, name) != names.end() || fremovexattr(to, name.c_str()) == 0) continue;
    if (name == kAccessAcl && errno != ENODATA) return std::nullopt;
  }
  for (const std::string& name : names) {
    const auto value = attributeOf(from, name.c_str());
    const bool copied = value && fsetxattr(to, name.c_str(), value->data(), value->size(), 0) == 0;
    if (copied || name != kAccessAcl) continue;
    const auto group = value ? owningGroupOf(*value) : std::nullopt;
    mode = (mode & ~S_IRWXG) | (group ? *group & mode : 0);
  }
  return mode;
}

// Only a file system that says so has none: one that cannot be read may let in whomever it names.
bool hasAccessAcl(int descriptor) {
  return fgetxattr(descriptor, kAccessAcl, nullptr, 0) >= 0 || (errno != ENODATA && errno != EOPNOTSUPP);
}

bool dropFolderAcl(int descriptor) {
  const auto acl = attributeOf(descriptor, kAccessAcl);
  if (!acl) return !hasAccessAcl(descriptor);
  struct stat made {};
  if (fstat(descriptor, &made) != 0) return false;
  // Its group bits are the mask, which the named users and groups share.
  const mode_t group = owningGroupOf(*acl).value_or(0) & made.st_mode;
  if (fremovexattr(descriptor, kAccessAcl) != 0 && errno != ENODATA) return false;
  return fchmod(descriptor, (made.st_mode & ALLPERMS & ~S_IRWXG) | group) == 0;
}

}  // namespace hbarm

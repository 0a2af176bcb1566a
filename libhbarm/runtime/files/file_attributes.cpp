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

// An access ACL as the kernel keeps it: a little-endian version word, then eight bytes an entry: tag, permissions, id.
constexpr uint32_t kAclVersion = 2;
constexpr size_t kAclEntrySize = 8;
constexpr uint16_t kOwnerEntry = 0x01;
constexpr uint16_t kUserEntry = 0x02;
constexpr uint16_t kOwningGroup = 0x04;
constexpr uint16_t kGroupEntry = 0x08;
constexpr uint16_t kMask = 0x10;
constexpr uint16_t kOthersEntry = 0x20;
/// The permissions of an entry, as the rwx bits of the others' class in a mode.
constexpr uint16_t kPermissions = S_IRWXO;
constexpr uint16_t kWrites = S_IWOTH;

/// The permissions that an access ACL gives the owning group: those of its entry, within the mask. None for a value
/// that is not an ACL.
std::optional<mode_t> owningGroupOf(std::string_view acl) {
  ByteReader in(bytesOf(acl));
  if (in.le32() != kAclVersion || in.remaining() % kAclEntrySize != 0) return std::nullopt;
  std::optional<mode_t> group;
  mode_t mask = kPermissions;
  while (in.ok() && in.remaining() != 0) {
    const uint16_t tag = in.le16();
    const auto permissions = static_cast<mode_t>(in.le16() & kPermissions);
    in.skip(sizeof(uint32_t));
    if (tag == kOwningGroup) group = permissions;
    if (tag == kMask) mask = permissions;
  }
  if (!in.ok() || !group) return std::nullopt;
  // The group's bits are the next three up from the others'.
  constexpr int kToGroupBits = 3;
  return (*group & mask) << kToGroupBits;
}

/// An extended attribute read by `get`, as getxattr(2) takes a buffer; none, with errno, when there is none or it
/// cannot be read.
template <class Get>
std::optional<std::string> attributeBy(const Get& get) {
  for (int tried = 0; tried < 3; ++tried) {  // One that grows between the two calls.
    const ssize_t size = get(nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<size_t>(size), '\0');
    const ssize_t read = get(value.data(), value.size());
    if (read >= 0) return value.substr(0, static_cast<size_t>(read));
    if (errno != ERANGE) return std::nullopt;
  }
  return std::nullopt;
}

/// The extended attribute `name` of an open file; none, with errno, when it has none or it cannot be read.
std::optional<std::string> attributeOf(int descriptor, const char* name) {
  return attributeBy([descriptor, name](void* value, size_t size) { return fgetxattr(descriptor, name, value, size); });
}

/// Where a file system says that a file has no such attribute, rather than that it could not be read.
bool hasNone(int error) { return error == ENODATA || error == EOPNOTSUPP; }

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
bool hasAccessAcl(int descriptor) { return fgetxattr(descriptor, kAccessAcl, nullptr, 0) >= 0 || !hasNone(errno); }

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

WriteRights::WriteRights(int descriptor, const struct stat& status) : status_(status) {
  const auto acl = attributeOf(descriptor, kAccessAcl);
  unreadable_ = !acl && !hasNone(errno);
  take(acl);
}

WriteRights::WriteRights(const struct stat& status, std::optional<std::string_view> acl) : status_(status) {
  take(acl);
}

// Both by the path, which may lead to a device or a pipe, so nothing is opened.
std::optional<WriteRights> WriteRights::at(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  const auto acl =
      attributeBy([&path](void* value, size_t size) { return getxattr(path.c_str(), kAccessAcl, value, size); });
  WriteRights rights(status, acl);
  rights.unreadable_ |= !acl && !hasNone(errno);
  return rights;
}

void WriteRights::take(std::optional<std::string_view> acl) {
  if (unreadable_) return;
  if (!acl) {
    // The group's bits are the owning group's entry, and the owner's the next three up.
    constexpr int kClass = 3;
    const auto bits = [this](int shift) { return static_cast<uint16_t>((status_.st_mode >> shift) & kPermissions); };
    entries_ = {{kOwnerEntry, bits(2 * kClass), 0}, {kOwningGroup, bits(kClass), 0}, {kOthersEntry, bits(0), 0}};
    return;
  }
  ByteReader in(bytesOf(*acl));
  if (in.le32() != kAclVersion || in.remaining() % kAclEntrySize != 0) {
    unreadable_ = true;
    return;
  }
  while (in.ok() && in.remaining() != 0) {
    Entry entry{};
    entry.tag = in.le16();
    entry.permissions = in.le16() & kPermissions;
    entry.id = in.le32();
    if (entry.tag == kMask) mask_ = entry.permissions;
    entries_.push_back(entry);
  }
  unreadable_ = !in.ok();
}

bool WriteRights::writes(const Entry& entry) const {
  const bool masked = entry.tag == kUserEntry || entry.tag == kOwningGroup || entry.tag == kGroupEntry;
  return (entry.permissions & (masked ? mask_ : kPermissions) & kWrites) != 0;
}

bool WriteRights::letsWrite(uint64_t user, std::span<const uint64_t> groups) const {
  if (unreadable_ || user == status_.st_uid) return true;
  const auto named = std::ranges::find_if(
      entries_, [user](const Entry& entry) { return entry.tag == kUserEntry && entry.id == user; });
  if (named != entries_.end()) return writes(*named);
  const auto isTheirs = [groups](uint64_t group) { return std::ranges::find(groups, group) != groups.end(); };
  const auto byAGroup = [&](const Entry& entry) {
    const bool theirs =
        (entry.tag == kOwningGroup && isTheirs(status_.st_gid)) || (entry.tag == kGroupEntry && isTheirs(entry.id));
    return theirs && writes(entry);
  };
  // A member of a group whose entry does not let write is refused where everybody may; a process may leave that
  // group, or hand its descriptor to one of its user's that is not in it.
  return std::ranges::any_of(entries_, byAGroup) || std::ranges::any_of(entries_, [this](const Entry& entry) {
           return entry.tag == kOthersEntry && writes(entry);
         });
}

bool WriteRights::letsAGroupWrite() const {
  return unreadable_ || std::ranges::any_of(entries_, [this](const Entry& entry) {
           return (entry.tag == kOwningGroup || entry.tag == kGroupEntry) && writes(entry);
         });
}

}  // namespace hbarm

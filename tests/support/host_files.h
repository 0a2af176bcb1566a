// The files of the simulated host.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace test {

/// Empty when there is no such file.
std::string readFile(const std::string& path);
/// Creates the folders on the way.
void writeFile(const std::string& path, std::string_view contents);
void writeFile(const std::string& path, std::span<const uint8_t> contents);
bool exists(const std::string& path);
/// What stands at the path itself, a link rather than where it leads; a failure of the test where nothing does.
struct stat statusOf(const std::string& path);
/// Its permission bits, as statusOf finds them.
mode_t modeOf(const std::string& path);
void setMode(const std::string& path, mode_t mode);
/// The names in a folder, sorted.
std::vector<std::string> filesIn(const std::string& folder);

/// Puts an empty volume of about this size at `folder`.
void mountVolume(const std::string& folder, size_t bytes);
/// Uses up all room that is left on the volume that holds `folder`.
void fillVolume(const std::string& folder);
/// Keeps what is in `folder` and refuses every change to it.
void makeReadOnly(const std::string& folder);

/// An ACL in the form the kernel takes, for system.posix_acl_access or system.posix_acl_default: the owner and `user`
/// read and write, the owning group has `groupRights` (4 reads, 2 writes) and the others may do nothing, within a mask
/// that lets read and write. The plain mode then shows 660.
std::string aclNaming(uint32_t user, uint16_t groupRights = 4);

/// An entry of an ACL: its tag, its permissions (4 reads, 2 writes, 1 executes) and the user or group it names.
struct AclEntry {
  enum Tag : uint16_t { kOwner = 0x01, kUser = 0x02, kOwningGroup = 0x04, kGroup = 0x08, kMask = 0x10, kOthers = 0x20 };
  Tag tag;
  uint16_t permissions;
  uint32_t id = 0xFFFFFFFF;  ///< For a named user or group.
};

/// An ACL of these entries in the form the kernel takes, which are to be in the order of their tags, and of their ids
/// within one tag.
std::string aclOf(std::span<const AclEntry> entries);

/// What `action` writes to standard output.
std::string consoleOf(const std::function<void()>& action);

}  // namespace test

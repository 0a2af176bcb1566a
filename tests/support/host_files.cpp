/*
 * Reads, writes and inspects real files for tests, mounts volumes that can run full or refuse
 * changes, and encodes ACLs as bytes. Failures are reported through GoogleTest: a failed ASSERT
 * leaves only the helper it stands in, so the caller runs on with the test marked as failed. The
 * mounts need the privilege to mount and outlast the call that makes them.
 */
#include "support/host_files.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
  std::ostringstream contents;
  contents << std::ifstream(path, std::ios::binary).rdbuf();
  return contents.str();
}

void writeFile(const std::string& path, std::string_view contents) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream file(path, std::ios::binary);
  // The flush makes a full disk fail here; left to the destructor, the error would be lost.
  ASSERT_TRUE(file << contents << std::flush) << path;
}

void writeFile(const std::string& path, std::span<const uint8_t> contents) {
  writeFile(path, std::string(contents.begin(), contents.end()));
}

bool exists(const std::string& path) { return fs::exists(path); }

struct stat statusOf(const std::string& path) {
  // Zeroed, so that after a failed lstat modeOf answers 0.
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

mode_t modeOf(const std::string& path) { return statusOf(path).st_mode & ALLPERMS; }

void setMode(const std::string& path, mode_t mode) { ASSERT_EQ(chmod(path.c_str(), mode), 0) << path; }

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code noFolder;
  // With the error code, a missing folder gives no names instead of throwing.
  for (const auto& entry : fs::directory_iterator(folder, noFolder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void mountVolume(const std::string& folder, size_t bytes) {
  fs::create_directories(folder);
  ASSERT_EQ(mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()), 0) << folder;
}

void fillVolume(const std::string& folder) {
  const auto room = fs::space(folder).available;
  ASSERT_LE(room, 64u << 20) << "Only a volume from mountVolume is small enough to fill.";
  std::ofstream(folder + "/filler") << std::string(room, 'x');
}

void makeReadOnly(const std::string& folder) {
  // Only a mount point can be remounted, so the folder is first bound onto itself; a plain bind
  // would ignore MS_RDONLY, hence the second call.
  ASSERT_EQ(mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REC, nullptr), 0) << folder;
  ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr),
            0)
      << folder;
}

std::string consoleOf(const std::function<void()>& action) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

std::string aclNaming(uint32_t user, uint16_t groupRights) {
  const AclEntry entries[] = {{AclEntry::kOwner, 6},
                              {AclEntry::kUser, 6, user},
                              {AclEntry::kOwningGroup, groupRights},
                              {AclEntry::kMask, 6},
                              {AclEntry::kOthers, 0}};
  return aclOf(entries);
}

std::string aclOf(std::span<const AclEntry> entries) {
  const auto littleEndian = [](std::string& into, uint64_t value, size_t size) {
    // Lowest byte first, whatever the host's own order: the entry that lets user 1000 read and
    // write becomes 02 00 06 00 E8 03 00 00.
    for (size_t byte = 0; byte < size; ++byte) into += static_cast<char>((value >> (8 * byte)) & 0xFF);
  };
  std::string acl;
  littleEndian(acl, 2, 4);  // The version.
  for (const AclEntry& entry : entries) {
    littleEndian(acl, entry.tag, 2);
    littleEndian(acl, entry.permissions, 2);
    littleEndian(acl, entry.id, 4);
  }
  return acl;
}

}  // namespace test

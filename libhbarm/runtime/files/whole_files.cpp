/*
 * Reads and writes whole texts through plain system calls. readWholeFile opens a path and leaves
 * the rest to readRest, which checks for a regular file before its first read. There and in
 * writeAll a signal only repeats the call, while appendToFile makes a single write.
 */
#include "runtime/files/whole_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <tuple>

#include "base/unwaiting_open.h"

namespace hbarm {

bool synchronised(int descriptor) { return fsync(descriptor) == 0 || errno == EINVAL; }

std::optional<std::string> readRest(int descriptor) {
  if (!isRegularFile(descriptor)) return std::nullopt;
  std::string contents;
  std::array<char, 4096> block;
  for (;;) {
    const ssize_t size = read(descriptor, block.data(), block.size());
    if (size < 0 && errno == EINTR) continue;
    if (size < 0) return std::nullopt;
    if (size == 0) return contents;
    contents.append(block.data(), static_cast<size_t>(size));
  }
}

bool isRegularFile(int descriptor) {
  struct stat found {};
  return fstat(descriptor, &found) == 0 && S_ISREG(found.st_mode);
}

bool writeAll(int descriptor, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = write(descriptor, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    contents.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  const Descriptor file = openRegularFile(path.c_str());
  return file ? readRest(file.get()) : std::nullopt;
}

bool appendToFile(const std::string& path, std::string_view text) {
  const Descriptor file(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, DEFFILEMODE));
  if (!file) return false;
  // Not writeAll: O_APPEND puts each write at the end of the file, so a second one could land
  // behind another process's text.
  const ssize_t written = write(file.get(), text.data(), text.size());
  if (written == std::ssize(text)) return true;
  // The offset now stands behind what was written, so 10 bytes taken at 100 leave it at 110, and
  // the cut goes back to 100.
  if (written > 0) std::ignore = ftruncate(file.get(), lseek(file.get(), 0, SEEK_CUR) - written);
  return false;
}

}  // namespace hbarm

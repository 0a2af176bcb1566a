// Owners of descriptors and streams.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "base/namespace.h"

namespace hlk::base {

/// Whether two statuses are of one file.
inline bool sameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  Descriptor(Descriptor&& other) noexcept : descriptor_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~Descriptor() { reset(); }

  explicit operator bool() const { return descriptor_ >= 0; }
  int get() const { return descriptor_; }
  int release() { return std::exchange(descriptor_, -1); }
  void reset(int descriptor = -1) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = descriptor;
  }

 private:
  int descriptor_ = -1;
};

struct CloseStream {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<std::FILE, CloseStream>;

/// A stream on an open file, which it then owns; `mode` as for fopen, and agreeing with the file's. None, and the file
/// closed, when no stream can be had.
inline Stream streamOf(Descriptor file, const char* mode) {
  Stream stream(file ? ::fdopen(file.get(), mode) : nullptr);
  if (stream) file.release();
  return stream;
}

/// Opens as fopen does, but no child of the agent inherits the file.
inline Stream openStream(const char* path, const char* mode) {
  char closeOnExec[8];
  std::snprintf(closeOnExec, sizeof closeOnExec, "%se", mode);
  return Stream(std::fopen(path, closeOnExec));
}
inline Stream openStream(const std::string& path, const char* mode) { return openStream(path.c_str(), mode); }

/// Closes a stream that was written, and tells whether all of it reached the file.
[[nodiscard]] inline bool closeWritten(Stream stream) {
  const bool written = std::ferror(stream.get()) == 0;
  return std::fclose(stream.release()) == 0 && written;
}

}  // namespace hlk::base

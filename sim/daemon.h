#pragma once

#include <sys/types.h>

namespace sim {

/// A process of this name ("cvnrmsd", "zari2d") whose parent is process 1, for as long as the object lives.
class Daemon {
 public:
  explicit Daemon(const char* name);
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;
  /// Returns once the process has left /proc.
  ~Daemon();

 private:
  pid_t pid_ = 0;
};

}  // namespace sim

#pragma once

namespace hbarm {

class HBAFeatureLogFile;

/// The board log as the converged objects hold it: without a file it drops everything.
class BoardLog {
 public:
  explicit BoardLog(HBAFeatureLogFile* file = nullptr) : file_(file) {}

  [[gnu::format(printf, 2, 3)]] void entry(const char* format, ...) const;
  /// Framed by lines of stars.
  [[gnu::format(printf, 2, 3)]] void comment(const char* format, ...) const;

 private:
  HBAFeatureLogFile* file_;
};

}  // namespace hbarm

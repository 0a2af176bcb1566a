#pragma once

#include <string>
#include <vector>

namespace test {

/// Listens at the simulated host's "/dev/log". Only about ten messages wait there, so take them as they come.
class SystemLog {
 public:
  SystemLog();
  SystemLog(const SystemLog&) = delete;
  SystemLog& operator=(const SystemLog&) = delete;
  ~SystemLog();

  /// The messages since the last call, each behind its priority and a blank: "6 Adapter ...".
  std::vector<std::string> take();

 private:
  int socket_;
};

}  // namespace test

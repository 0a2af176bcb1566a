#pragma once

#include <hbarm/mal/tree.h>

#include <cstring>

#include "base/file.h"
#include "runtime/log.h"
#include "support/host_files.h"
#include "support/host_test.h"
#include "support/property_tree.h"

namespace test {

using Sent = std::vector<std::vector<std::string>>;
using zari::Operation;

inline const std::string kNotGiven = "\xFF";
inline constexpr uint32_t kLeave = 0xFFFFFFFF;

/// A record with every field at "leave".
template <class Record>
Record allOnes() {
  Record record;
  std::memset(&record, 0xFF, sizeof record);
  return record;
}

class TreeTest : public HostTest, public WithPropertyTree {
 protected:
  ~TreeTest() override { hbarm::LogFp = nullptr; }

  void openLog(uint32_t mode) {
    log_ = hlk::openStream("/tmp/log", "w");
    hbarm::LogFp = log_.get();
    hbarm::Options.LOG_MODE = mode;
  }
  static std::string logText() { return readFile("/tmp/log"); }

  /// The properties at or below a node that nothing has read, apart from those in the objects named.
  static std::vector<std::string> unread(const zari::Node& node, const std::vector<std::string>& apart = {}) {
    std::vector<std::string> names;
    for (const zari::Node& child : node.children) {
      if (std::ranges::any_of(apart, [&](const std::string& prefix) { return child.name.starts_with(prefix); }))
        continue;
      if (child.type == zari::NodeType::Property && child.reads == 0) names.push_back(child.name);
      std::ranges::copy(unread(child, apart), std::back_inserter(names));
    }
    return names;
  }

 private:
  hlk::Stream log_;
};

}  // namespace test

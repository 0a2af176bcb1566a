#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/driver/driver.h"
#include "sim/host.h"
#include "sim/snia.h"

namespace test {

using testing::Contains;
using testing::ContainsRegex;
using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

/// The default host, untouched: instances 0 and 1 are an Ulmar's ports, 2 and 3 a Brevik G6's, 4 and 5 a Fennix's.
class HostTest : public testing::Test {
 protected:
  /// Makes this the host's only adapter and returns its first port.
  sim::Port& useOnly(const sim::AdapterModel& model) {
    host.removeAdapters();
    return host.add(model).ports.front();
  }

  /// As it is now, with what other processes have written to it.
  sim::Port& port(uint32_t instance) {
    const auto lock = host.lock();
    return *host.portAt(instance);
  }

  sim::Host& host = sim::host();
  sim::Driver& driver = sim::driver();
};

inline constexpr uint32_t kUlmar = 0;
inline constexpr uint32_t kBrevik = 2;
inline constexpr uint32_t kFennix = 4;

inline HBA_WWN nameOf(const sim::Port& port) { return sim::toSnia(port.wwpn); }

}  // namespace test

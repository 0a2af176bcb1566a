#pragma once

#include "sim/kettor/asic.h"
#include "support/library_test.h"

namespace test {

/// A host with one Sabrel adapter: boards 0 and 1.
class SabrelTest : public LibraryTest {
 protected:
  void SetUp() override { restartWith(sim::sabrel()); }

  sim::Kettor& asic() { return host.adapters.front().part<sim::Kettor>(); }
};

/// A valid firmware file of 64 bytes and type 2, after `change` had its way with it.
inline sim::Data kettorImage(const std::function<void(sim::Memory)>& change = [](sim::Memory) {}) {
  sim::Data file(64, 0x5A);
  const sim::Memory image(file);
  for (const auto& [offset, value] : {std::pair(8, 7), {12, 64}, {16, 48}, {28, 60}, {48, 0}, {52, 2}, {56, 7}}) {
    image.setLe32(offset, value);
  }
  change(image);
  uint32_t checksum = 0;
  for (size_t at = 0; at < 48; at += 4) checksum ^= image.le32(at);
  image.setLe32(60, checksum);
  return file;
}

}  // namespace test

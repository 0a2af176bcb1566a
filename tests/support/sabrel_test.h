#pragma once

#include "sim/kettor/asic.h"
#include "support/firmware_images.h"
#include "support/library_test.h"

namespace test {

/// A host with one Sabrel adapter: boards 0 and 1.
class SabrelTest : public LibraryTest {
 protected:
  void SetUp() override { restartWith(sim::sabrel()); }

  sim::Kettor& asic() { return host.adapters.front().part<sim::Kettor>(); }
};

}  // namespace test

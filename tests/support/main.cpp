#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "sim/driver/driver.h"

namespace {

/// The tests write the host's files, and the libraries keep their state for the life of a process.
class FreshSimulatedHost : public testing::Environment {
  void SetUp() override {
    if (access("/etc/simhost", F_OK) != 0 || testing::UnitTest::GetInstance()->test_to_run_count() > 1) {
      std::fputs("Each test needs a simulated host of its own: run them with scripts/test -R PATTERN.\n", stderr);
      std::exit(EXIT_FAILURE);
    }
    sim::driver().recording = true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  testing::AddGlobalTestEnvironment(new FreshSimulatedHost);
  return RUN_ALL_TESTS();
}

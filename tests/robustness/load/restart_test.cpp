/*
 * Starts and stops the library a thousand times in one process and compares its threads, open
 * files, driver handles and heap with what was left after the first stop. That first run has its
 * workers going too, so whatever is kept from first use on belongs to the baseline.
 */
#include <hbarm/diagnostics.h>
#include <hbarm/wwn_management.h>
#include <malloc.h>

#include "holdings.h"
#include "support/library_test.h"
#include "support/test_time.h"

namespace test {
namespace {

class Restarts : public LibraryTest {
 protected:
  void SetUp() override {
    driver.recording = false;
    restartWith(sim::brevikG6());
  }

  void startWorkers() {
    uint32_t answer = 0;
    ASSERT_EQ(LRM_DiagLoopBackTestV2(wwpn(0), 1, 100'000, 0, &answer, 1, nullptr), 0u);
    ASSERT_EQ(LRM_GetWWNCapability(wwpn(0), &answer), 0u);
  }
};

TEST_F(Restarts, AThousandKeepNoMoreThanTheFirst) {
  startWorkers();
  const size_t threadsAtWork = threadCount();
  ASSERT_EQ(LRM_ExitLib(), 0u);
  const auto files = openFiles();
  const size_t handles = driver.openHandles();
  const size_t heap = mallinfo2().uordblks;

  for (int round = 0; round < 1000; ++round) {
    ASSERT_EQ(LRM_InitLib(), 0u) << round;
    if (round % 20 == 0) startWorkers();
    ASSERT_EQ(LRM_ExitLib(), 0u) << round;
  }

  EXPECT_TRUE(eventually([&] { return threadCount() < threadsAtWork; })) << threadCount();
  EXPECT_EQ(openFiles(), files);
  EXPECT_EQ(driver.openHandles(), handles);
  // The allowance is 131072 bytes for all rounds together, so even 132 bytes lost in each of the
  // thousand would fail.
  EXPECT_LT(mallinfo2().uordblks, heap + (128 << 10));
}

}  // namespace
}  // namespace test

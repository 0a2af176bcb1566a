// The processes of a host meet the same adapters: what one writes to a board, the others read from it at once.
#include <hbarm/config_regions.h>

#include <array>
#include <list>
#include <thread>

#include "sim/firmware/flash/names.h"
#include "sim/firmware/flash/regions.h"
#include "support/child_process.h"
#include "support/library_test.h"

namespace test {
namespace {

using Region = std::array<uint8_t, 8>;

Region regionOf(uint32_t board, uint32_t region) {
  Region contents{};
  uint32_t length = contents.size();
  EXPECT_EQ(BFS_ReadConfigRegion(board, region, contents.size(), &length, contents.data()), 0u);
  EXPECT_EQ(length, 8u);
  return contents;
}

using SharedAdapters = LibraryTest;

TEST_F(SharedAdapters, AWriteOfOneProcessIsReadByAnotherAtOnce) {
  constexpr Region kWritten{0x5A, 1, 2, 3, 4, 5, 6, 7};
  Signal readBefore, written, readAfter;
  ChildProcess reader([&] {
    std::array<uint8_t, 8> contents{};
    uint32_t length = contents.size();
    EXPECT_NE(BFS_ReadConfigRegion(kBrevik, 7, contents.size(), &length, contents.data()), 0u);
    readBefore.send();
    EXPECT_TRUE(written.await());
    EXPECT_EQ(regionOf(kBrevik, 7), kWritten);
    readAfter.send();
    return HasFailure() ? 1 : 0;
  });
  ASSERT_TRUE(readBefore.await());
  ChildProcess writer([&] {
    EXPECT_EQ(BFS_WriteConfigRegionSLI4(kBrevik, 7, kWritten.size(), kWritten.data()), 0u);
    written.send();
    return HasFailure() ? 1 : 0;
  });
  ASSERT_TRUE(readAfter.await());
  EXPECT_EQ(writer.wait(), 0);
  EXPECT_EQ(reader.wait(), 0);
  // And so does the process that started both, which never asked the board itself.
  const sim::Data held = port(kBrevik).part<sim::Regions>()[7];
  ASSERT_GE(held.size(), 8u);
  EXPECT_THAT(sim::Data(held.begin(), held.begin() + 8), ElementsAreArray(kWritten));
}

// Each thread of each process writes a region of its own over and over, all at once: none loses another's last write,
// whichever two processes changed the same board at the same time.
TEST_F(SharedAdapters, WritesOfProcessesAtOnceAllStay) {
  constexpr uint32_t kProcesses = 3;
  constexpr uint32_t kThreads = 2;
  constexpr uint8_t kRounds = 20;
  const auto regionOfWriter = [](uint32_t process, uint32_t thread) { return 5 + process * kThreads + thread; };
  std::list<ChildProcess> writers;
  for (uint32_t process = 0; process < kProcesses; ++process) {
    writers.emplace_back([&, process] {
      std::vector<std::thread> threads;
      for (uint32_t thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
          for (uint8_t round = 1; round <= kRounds; ++round) {
            const Region contents{round, static_cast<uint8_t>(process), static_cast<uint8_t>(thread)};
            const uint32_t board = (process + round) % 2 == 0 ? kBrevik : kBrevik + 1;
            EXPECT_EQ(
                BFS_WriteConfigRegionSLI4(board, regionOfWriter(process, thread), contents.size(), contents.data()),
                0u);
          }
        });
      }
      for (std::thread& thread : threads) thread.join();
      return HasFailure() ? 1 : 0;
    });
  }
  for (ChildProcess& writer : writers) EXPECT_EQ(writer.wait(), 0);

  for (uint32_t process = 0; process < kProcesses; ++process) {
    for (uint32_t thread = 0; thread < kThreads; ++thread) {
      const uint8_t lastOnBrevik = (process + kRounds) % 2 == 0 ? kRounds : kRounds - 1;
      const uint8_t lastOnItsSecondPort = (process + kRounds) % 2 == 0 ? kRounds - 1 : kRounds;
      const uint32_t region = regionOfWriter(process, thread);
      const auto mine = [&](uint8_t round) {
        return Region{round, static_cast<uint8_t>(process), static_cast<uint8_t>(thread)};
      };
      EXPECT_EQ(regionOf(kBrevik, region), mine(lastOnBrevik)) << process << ' ' << thread;
      EXPECT_EQ(regionOf(kBrevik + 1, region), mine(lastOnItsSecondPort)) << process << ' ' << thread;
    }
  }
}

// Whichever step of a write the kill cuts, the next process finds every port, the last whole write, and no lock held.
TEST_F(SharedAdapters, AWriterKilledAtAnyStepLeavesThemWholeAndFree) {
  const sim::NamePair ulmarNames = *sim::storedNames(port(kUlmar));
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    Signal wrote;
    ChildProcess writer([&] {
      for (uint8_t count = 1;; ++count) {
        const Region contents{count, 0xA5};
        EXPECT_EQ(BFS_WriteConfigRegionSLI4(kBrevik, 8, contents.size(), contents.data()), 0u);
        if (count == 1) wrote.send();
      }
      return 0;
    });
    ASSERT_TRUE(wrote.await());
    std::this_thread::sleep_for(std::chrono::microseconds(100 * round));
    writer.kill();

    EXPECT_TRUE(endsInTime([] {
      constexpr Region kAfter{0xEE};
      EXPECT_EQ(BFS_WriteConfigRegionSLI4(kBrevik, 9, kAfter.size(), kAfter.data()), 0u);
    }));
    EXPECT_EQ(regionOf(kBrevik, 8)[1], 0xA5);
    EXPECT_EQ(regionOf(kBrevik, 9)[0], 0xEE);
    EXPECT_EQ(sim::storedNames(port(kUlmar)), ulmarNames);
  }
}

}  // namespace
}  // namespace test

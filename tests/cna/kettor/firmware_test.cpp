#include <hbarm/kettor.h>
#include <hbarm/kettor_commands.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "base/file.h"
#include "runtime/settings/repository.h"
#include "support/child_process.h"
#include "support/failing_allocations.h"
#include "support/file_faults.h"
#include "support/lock_holder.h"
#include "support/other_user.h"
#include "support/sabrel_test.h"

namespace test {
namespace {

constexpr uint32_t kReset = 0x80000001;
constexpr uint32_t kSetMode = 0x80000002;

class KettorDownload : public SabrelTest {
 protected:
  RM_STATUS download(const sim::Data& file) {
    writeFile(std::string(hbarm::clientRepository) + "kettor.bin", file);
    asic().requests.clear();
    return LRM_KettorDownload(wwpn(0), "/home/admin/kettor.bin", 0);
  }
};

TEST_F(KettorDownload, DeliversTheFileAndStartsIt) {
  asic().golden = true;
  EXPECT_EQ(download(kettorImage()), 0u);
  EXPECT_EQ(asic().firmware, kettorImage());
  EXPECT_EQ(asic().firmwareType, 2u);
  EXPECT_FALSE(asic().golden);
  EXPECT_THAT(asic().codes(), ElementsAre(kSetMode, 2, kReset));

  EXPECT_EQ(download(sim::Data(64)), 195u);
  EXPECT_THAT(asic().requests, IsEmpty());
}

TEST_F(KettorDownload, AFailureIsRetriedOnceFromTheGoldenImage) {
  asic().refusals[2] = 1;
  EXPECT_EQ(download(kettorImage()), 0u);
  EXPECT_THAT(asic().codes(), ElementsAre(kSetMode, 2, kReset, kSetMode, 2, kReset));
  EXPECT_EQ(asic().firmware, kettorImage());

  asic().refusals[2] = 2;
  EXPECT_EQ(download(kettorImage()), 1u);
  EXPECT_THAT(asic().codes(), ElementsAre(kSetMode, 2, kReset, kSetMode, 2));
  EXPECT_TRUE(asic().golden);
}

TEST_F(KettorDownload, DebugSwitchesStartFromGoldenAndForgiveRefusedResets) {
  hbarm::Options.DBG_MODE = 0x800;
  EXPECT_EQ(download(kettorImage()), 0u);
  EXPECT_THAT(asic().codes(), ElementsAre(kReset, 2, kReset));

  hbarm::Options.DBG_MODE = 0x100;
  asic().refusals[kReset] = 1;
  setLogMode(0x400);
  EXPECT_THAT(consoleOf([&] { EXPECT_EQ(download(kettorImage()), 0u); }),
              testing::EndsWith("\nKMI Reset Error.. Ignoring Error\nKettorStatus=225, HlkStatus=0, RmStatus=0"));
}

TEST_F(KettorDownload, TheDebugSwitchForgivesARefusedModeChangeOrResetAndNothingElse) {
  RM_KETTOR_CONFIG config{};
  // code, command, its status with the switch
  const std::tuple<uint32_t, std::function<RM_STATUS()>, RM_STATUS> commands[] = {
      {kSetMode, [] { return CRM_KettorCmd_SetMode(0, 1); }, 0},
      {kReset, [] { return CRM_KettorCmd_Reset(0, 0); }, 0},
      {8, [&] { return CRM_KettorCmd_GetConfig(0, &config); }, 1},
  };
  for (const uint32_t bits : {0u, 0x100u}) {
    hbarm::Options.DBG_MODE = bits;
    for (const auto& [code, command, forgiven] : commands) {
      asic().refusals[code] = 1;
      EXPECT_EQ(command(), bits == 0 ? 1u : forgiven) << code << " with " << bits;
    }
  }
}

// A loop of links in a folder of root's own, whose links are followed, ends the walk as the kernel's own walk ends.
TEST_F(KettorDownload, ALinkLoopOnTheWayToTheImageEndsTheWalk) {
  std::filesystem::create_symlink("b", "/etc/cim/vorkad/a");
  std::filesystem::create_symlink("a", "/etc/cim/vorkad/b");
  std::snprintf(hbarm::clientRepository, sizeof hbarm::clientRepository, "/etc/cim/vorkad/a/");
  const HBA_NAME port = wwpn(0);
  // The call stays behind when it spins, and must then find its answer alive.
  const auto status = std::make_shared<std::atomic<RM_STATUS>>(99);
  EXPECT_TRUE(returnsInTime([port, status] { *status = LRM_KettorDownload(port, "kettor.bin", 0); }));
  EXPECT_EQ(*status, 200u);
  EXPECT_THAT(asic().requests, IsEmpty());
}

using hbarm::Descriptor;
using KettorFileCheck = SabrelTest;

// What is not a file is only looked at: a device may act on an open, and a pipe's writer would be let through its own.
TEST_F(KettorFileCheck, WhatIsNotAFileIsRefusedUnopened) {
  const std::string fifo = std::string(hbarm::clientRepository) + "kettor.bin";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory("/tmp/kettor.d");
  Signal writerOpened;
  std::thread writer([&] {
    // The system call itself, past the watch below.
    const Descriptor end(static_cast<int>(syscall(SYS_openat, AT_FDCWD, fifo.c_str(), O_WRONLY | O_CLOEXEC)));
    writerOpened.send();
  });
  const std::pair<const char*, std::function<RM_STATUS()>> calls[] = {
      {"/dev/zero", [] { return RM_VerifyKettorFirmwareFileA("/dev/zero"); }},
      {"the pipe", [&] { return RM_VerifyKettorFirmwareFileA(fifo.c_str()); }},
      {"a folder", [] { return RM_VerifyKettorFirmwareFileA("/tmp/kettor.d"); }},
      {"the pipe in the repository", [this] { return LRM_KettorDownload(wwpn(0), "kettor.bin", 0); }},
  };
  // The repository's folder is opened on the way.
  const std::set<std::string> notFiles = {"/dev/zero", fifo, "/tmp/kettor.d"};
  std::vector<std::string> opened;
  for (const auto& [what, call] : calls) {
    SCOPED_TRACE(what);
    const BeforeFileCalls watch([&](std::string_view name, const std::string& path, size_t) {
      if (name == "open" && notFiles.contains(path)) opened.push_back(path);
    });
    EXPECT_EQ(call(), 200u);
  }
  EXPECT_THAT(opened, IsEmpty());
  EXPECT_THAT(asic().requests, IsEmpty());
  // Nobody holds its reading end now, and nobody held it for a moment either.
  EXPECT_EQ(open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC), -1);
  EXPECT_EQ(errno, ENXIO);
  const bool early = writerOpened.await(200);
  EXPECT_FALSE(early) << "the pipe's writer got past its open";
  const Descriptor reader(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  EXPECT_TRUE(early || writerOpened.await());
  writer.join();
}

// A file's size is known before it is read: one whose header claims another is refused on its header alone, and none
// is taken into memory whole to be checked.
TEST_F(KettorFileCheck, ABigFileTakesNoMemoryOfItsSize) {
  constexpr off_t kHuge = off_t{256} << 20;
  constexpr off_t kBig = off_t{16} << 20;
  const struct {
    const char* what;
    off_t size;
    uint32_t claimed;
    const char* finding;
  } rows[] = {
      {"a header that claims another size", kHuge, 64,
       "Error 2: kettor_image_hdr_t.file_length != file size: Int=64, Ext=268435456"},
      {"a header that claims its size", kBig, static_cast<uint32_t>(kBig), "Error 3: 32-bit XOR Checksum Error: "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    writeFile("/tmp/kettor.bin", kettorImage([&](sim::Memory image) { image.setLe32(12, row.claimed); }));
    ASSERT_EQ(truncate("/tmp/kettor.bin", row.size), 0);
    const FailingAllocations ofItsSize({.size = static_cast<size_t>(row.size)});
    EXPECT_EQ(RM_VerifyKettorFirmwareFileA("/tmp/kettor.bin"), 195u);
    EXPECT_EQ(ofItsSize.failures(), 0u);
    EXPECT_THAT(logText(), testing::HasSubstr(row.finding));
  }
}

// Memory that cannot be had says nothing against the file: it cannot be read now, and may be later.
TEST_F(KettorFileCheck, NoMemoryToReadItThroughIsAFileThatCannotBeRead) {
  writeFile("/tmp/kettor.bin", kettorImage());
  RM_STATUS status = 99;
  size_t failures = 0;
  {
    const FailingAllocations none;
    status = RM_VerifyKettorFirmwareFileA("/tmp/kettor.bin");
    failures = none.failures();
  }
  EXPECT_EQ(status, 200u);
  EXPECT_GT(failures, 0u);
  EXPECT_EQ(RM_VerifyKettorFirmwareFileA("/tmp/kettor.bin"), 0u);
}

constexpr char kRepository[] = "/tmp/RMRepository";
constexpr char kRootsImage[] = "/etc/cim/vorkad/kettor.bin";

sim::Data theirImage() {
  return kettorImage([](sim::Memory image) { image.setLe32(20, 0x7E1E); });
}

/// What stands at the default repository's path, in a folder that every user may write, before root's first start.
struct PlantedRepository {
  const char* what;
  bool byOtherUser;
  void (*plant)();
  RM_STATUS answer;
};

void makeRepository(mode_t mode) {
  std::filesystem::create_directory(kRepository);
  EXPECT_EQ(chmod(kRepository, mode), 0);
}

using KettorRepository = WithOtherUser<KettorDownload>;

// A download flashes only what a folder of root's, which no one else may change, holds under the name itself.
TEST_F(KettorRepository, OnlyRootsOwnImageIsFlashed) {
  const PlantedRepository rows[] = {
      {"their folder and image", true,
       [] {
         makeRepository(0755);
         writeFile("/tmp/RMRepository/kettor.bin", theirImage());
       },
       200},
      {"their folder, with a link to root's image", true,
       [] {
         makeRepository(0755);
         std::filesystem::create_symlink(kRootsImage, "/tmp/RMRepository/kettor.bin");
       },
       200},
      {"root's folder, with a link to root's image", false,
       [] {
         makeRepository(0700);
         std::filesystem::create_symlink(kRootsImage, "/tmp/RMRepository/kettor.bin");
       },
       200},
      {"root's folder and image", false,
       [] {
         makeRepository(0700);
         writeFile("/tmp/RMRepository/kettor.bin", kettorImage());
       },
       0},
  };
  writeFile(kRootsImage, kettorImage());
  ASSERT_EQ(chmod(kRootsImage, 0600), 0);
  for (const PlantedRepository& row : rows) {
    SCOPED_TRACE(row.what);
    LRM_ExitLib();
    std::filesystem::remove_all(kRepository);
    runAs(row.byOtherUser, row.plant);
    ASSERT_EQ(restart(), 0u);
    asic().firmware.clear();
    asic().requests.clear();
    EXPECT_EQ(LRM_KettorDownload(wwpn(0), "/home/admin/kettor.bin", 0), row.answer);
    EXPECT_EQ(asic().firmware, row.answer == 0 ? kettorImage() : sim::Data());
    if (row.answer != 0) {
      EXPECT_THAT(asic().requests, IsEmpty());
    }
  }
}

}  // namespace
}  // namespace test

// Another user of the host puts a pipe at a name that root reads, between root's look at the name and its open.
#include <fcntl.h>
#include <hbarm/host_list.h>
#include <hbarm/kettor.h>
#include <hbarm/option_files.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>

#include "base/file.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/firmware_images.h"
#include "support/library_test.h"
#include "support/other_user.h"

namespace test {
namespace {

namespace fs = std::filesystem;

constexpr char kFile[] = "/tmp/theirs/file";
constexpr char kPipe[] = "/tmp/theirs/pipe";
/// Their link, which leads to the file or to the pipe.
constexpr char kFlip[] = "/tmp/theirs/flip";

struct Reader {
  const char* name;
  const char* path;  ///< What root reads: their link, or root's link to it.
  sim::Data text;
  /// Whether the call answered as for the file, or as for what is not one.
  bool (*read)(bool* refused);
};

void PrintTo(const Reader& reader, std::ostream* out) { *out << reader.name; }

const Reader kReaders[] = {
    {"KettorFileCheck", kFlip, kettorImage(),
     [](bool* refused) {
       const RM_STATUS status = RM_VerifyKettorFirmwareFileA(kFlip);
       *refused = status == 200;
       return status == 0 || *refused;
     }},
    {"LinuxOptionFile", "/etc/tmfc.conf", sim::Data{'t', 'm', 'f', 'c', '=', '1', ';', '\n'},
     [](bool* refused) {
       uint32_t lines = 0;
       uint32_t width = 0;
       RM_STATUS status = 99;
       char* table = LinuxReadConfFile(&lines, &width, &status);
       const bool read = status == 0 && lines == 1 && std::string(table) == "tmfc=1;\n";
       std::free(table);
       *refused = status == 160;
       return read || *refused;
     }},
};

/// The other user, in their folder with their pipe: makes what `prepare` makes, and takes one `step` each time they
/// are asked.
class TheirHand {
 public:
  TheirHand(std::function<bool()> prepare, std::function<bool()> step)
      : child_(asOtherUser([this, prepare = std::move(prepare), step = std::move(step)] {
          if (mkdir("/tmp/theirs", 0755) != 0 || mkfifo(kPipe, 0600) != 0 || !prepare()) return 1;
          ready_.send();
          while (ask_.await()) {
            if (!step()) return 1;
            done_.send();
          }
          return 0;
        })) {}

  bool ready() { return ready_.await(); }
  void step() {
    ask_.send();
    EXPECT_TRUE(done_.await());
  }

 private:
  Signal ready_;
  Signal ask_;
  Signal done_;
  ChildProcess child_;
};

/// They flip their link between their file and their pipe, once each time they are asked.
TheirHand linkFlipper() {
  return TheirHand([] { return symlink("file", kFlip) == 0; },
                   [toPipe = true]() mutable {
                     const bool flipped = symlink(toPipe ? "pipe" : "file", "/tmp/theirs/flip.new") == 0 &&
                                          rename("/tmp/theirs/flip.new", kFlip) == 0;
                     toPipe = !toPipe;
                     return flipped;
                   });
}

/// Counts the opens of the pipe, under whichever of its names: an open lets its writer through, or a device act. A
/// look with O_PATH opens nothing and is not counted.
class PipeOpens {
 public:
  PipeOpens() : watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_TRUE(watch_ && inotify_add_watch(watch_.get(), kPipe, IN_OPEN) >= 0) << "the pipe cannot be watched";
  }

  int count() {
    alignas(inotify_event) std::array<char, 4096> events;
    for (;;) {
      const ssize_t size = read(watch_.get(), events.data(), events.size());
      if (size <= 0) return opens_;
      for (ssize_t at = 0; at < size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
        if ((event->mask & IN_OPEN) != 0) ++opens_;
        at += static_cast<ssize_t>(sizeof *event + event->len);
      }
    }
  }

 private:
  hbarm::Descriptor watch_;
  int opens_ = 0;
};

class SwappedName : public WithOtherUser<LibraryTest>, public testing::WithParamInterface<Reader> {};

// The link leads to the file when a call begins, and to the pipe from its first open of a name that leads there, or
// from its second: after the look and before the open that follows it.
TEST_P(SwappedName, NeverOpensThePipe) {
  const Reader& reader = GetParam();
  TheirHand flipper = linkFlipper();
  ASSERT_TRUE(flipper.ready());
  runAs(true, [&] { writeFile(kFile, reader.text); });
  if (reader.path != std::string(kFlip)) fs::create_symlink(kFlip, reader.path);
  PipeOpens pipe;

  int pipeOpens = 0;
  int asForTheFile = 0;
  int refused = 0;
  bool atPipe = false;
  int opens = 0;
  int flipAt = 0;
  {
    const BeforeFileCalls watch([&](std::string_view call, const std::string& path, size_t) {
      if (!call.starts_with("open")) return;
      if (call == "open" && path == kPipe) ++pipeOpens;
      if ((path == reader.path || path == kFlip || path == kFile) && ++opens == flipAt) {
        flipper.step();
        atPipe = true;
      }
    });
    constexpr int kCalls = 200;
    for (int call = 0; call < kCalls; ++call) {
      if (std::exchange(atPipe, false)) flipper.step();
      opens = 0;
      flipAt = 1 + call % 2;
      bool wasRefused = false;
      ASSERT_TRUE(reader.read(&wasRefused)) << call;
      ++(wasRefused ? refused : asForTheFile);
    }
  }
  EXPECT_EQ(pipeOpens, 0);
  EXPECT_EQ(pipe.count(), 0);
  // Both befall: the link leads to the pipe at the look, or to the file.
  EXPECT_GT(asForTheFile, 0);
  EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Readers, SwappedName, testing::ValuesIn(kReaders),
                         [](const auto& reader) { return std::string(reader.param.name); });

/// A name that a change of a shared file opens, in a folder of the other user's to which the file's configured path
/// leads, and which they take over with their pipe, under its own name as well, just before the change's `at`-th open
/// of it. The change answers what it may; it never opens the pipe.
struct ChangedName {
  const char* name;
  const char* path;
  int at;
  /// The option file, there and changed before, or the host list, which is not there yet.
  bool ofOptions = true;
};

void PrintTo(const ChangedName& name, std::ostream* out) { *out << name.name; }

constexpr char kTheirOptions[] = "/tmp/theirs/tmfc.conf";
constexpr char kTheirHosts[] = "/tmp/theirs/hbahosts.lst";

const ChangedName kChangedNames[] = {
    // The first open reads the options that the change starts from.
    {"TheFile", kTheirOptions, 2},
    // The first is the making of a new one, which opens nothing that is there.
    {"ItsLock", "/tmp/theirs/tmfc.conf.lock", 2},
    {"ItsWorkFile", "/tmp/theirs/tmfc.conf.%", 1},
    {"ItsClaim", "/tmp/theirs/tmfc.conf.%.claim", 2},
    // Between the look that finds nothing and the making.
    {"TheNewFile", kTheirHosts, 2, false},
};

/// They put their pipe at `name`, under that name as well as its own, each time they are asked.
TheirHand pipeLayer(const std::string& name) {
  return TheirHand([] { return true; },
                   [name] {
                     const std::string next = name + ".new";
                     return link(kPipe, next.c_str()) == 0 && rename(next.c_str(), name.c_str()) == 0;
                   });
}

class SwappedChangedName : public WithOtherUser<LibraryTest>, public testing::WithParamInterface<ChangedName> {};

TEST_P(SwappedChangedName, NeverOpensThePipe) {
  const ChangedName& changed = GetParam();
  TheirHand layer = pipeLayer(changed.path);
  ASSERT_TRUE(layer.ready());
  const HBA_NAME port = wwpn(0);
  const auto change = [&] {
    constexpr RM_IP_INFO kAddress{.address = {10, 0, 0, 2}};
    return changed.ofOptions ? SdpLinuxPermGlobalV1(port, "lun-queue-depth=16", 0)
                             : CRM_AddOrReplaceHostInHostFile("b", kAddress);
  };
  if (changed.ofOptions) {
    writeFile(kTheirOptions, "tmfc_lun_queue_depth=1;\n");
    fs::remove("/etc/tmfc.conf");
    fs::create_symlink(kTheirOptions, "/etc/tmfc.conf");
    // The lock stays; a work file and a claim are what a writer killed in the middle of a change leaves.
    ASSERT_EQ(SdpLinuxPermGlobalV1(port, "lun-queue-depth=8", 0), 0u);
    if (changed.path != std::string(kTheirOptions)) writeFile(changed.path, "");
    ASSERT_EQ(chmod(changed.path, 0600), 0);
  } else {
    fs::create_symlink(kTheirHosts, "/etc/cim/vorkad/hbahosts.lst");
  }
  PipeOpens pipe;
  int opens = 0;
  {
    const BeforeFileCalls watch([&](std::string_view call, const std::string& path, size_t) {
      if (call.starts_with("open") && path == changed.path && ++opens == changed.at) layer.step();
    });
    std::ignore = change();
  }
  EXPECT_GE(opens, changed.at);
  EXPECT_EQ(pipe.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, SwappedChangedName, testing::ValuesIn(kChangedNames),
                         [](const auto& name) { return std::string(name.param.name); });

// Where /proc is not mounted, the file found can only be opened again by its name, and what is opened there is kept
// only when it is the file that was found or passes the same look: a reader that meets a writer's rename reads the new
// text, and a pipe put there is refused, as one that was there from the start.
class WithoutProc : public LibraryTest, public testing::WithParamInterface<Reader> {};

TEST_P(WithoutProc, WhatAnotherPutsAtTheNameMeanwhileIsCheckedInItsTurn) {
  const Reader& reader = GetParam();
  writeFile(reader.path, reader.text);
  writeFile("/tmp/newer", reader.text);
  ASSERT_EQ(mkfifo("/tmp/pipe", 0600), 0);
  mountVolume("/proc", 4096);
  struct Change {
    const char* what;
    const char* put;
    bool refused;
  };
  for (const Change& change : {Change{"a writer's rename", "/tmp/newer", false}, Change{"a pipe", "/tmp/pipe", true}}) {
    SCOPED_TRACE(change.what);
    int opens = 0;
    bool refused = false;
    {
      const BeforeFileCalls swap([&](std::string_view call, const std::string& path, size_t) {
        if (call == "open" && path == reader.path && ++opens == 1) {
          ASSERT_EQ(rename(change.put, reader.path), 0);
        }
      });
      EXPECT_TRUE(reader.read(&refused));
    }
    EXPECT_GE(opens, 1);
    EXPECT_EQ(refused, change.refused);
  }
  umount2("/proc", MNT_DETACH);
  fs::remove(reader.path);
  writeFile(reader.path, reader.text);
  bool refused = true;
  EXPECT_TRUE(reader.read(&refused));
  EXPECT_FALSE(refused);
}

INSTANTIATE_TEST_SUITE_P(Readers, WithoutProc, testing::ValuesIn(kReaders),
                         [](const auto& reader) { return std::string(reader.param.name); });

}  // namespace
}  // namespace test

// Another user of the host puts a pipe at a name that root reads, between root's look at the name and its open.
#include <fcntl.h>
#include <hbarm/kettor.h>
#include <hbarm/option_files.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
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

/// The other user flips their link between their file and their pipe, once each time they are asked.
class Flipper {
 public:
  Flipper()
      : child_(asOtherUser([this] {
          if (mkdir("/tmp/theirs", 0755) != 0 || mkfifo(kPipe, 0600) != 0 || symlink("file", kFlip) != 0) return 1;
          ready_.send();
          for (bool toPipe = true; ask_.await(); toPipe = !toPipe) {
            if (symlink(toPipe ? "pipe" : "file", "/tmp/theirs/flip.new") != 0 ||
                rename("/tmp/theirs/flip.new", kFlip) != 0) {
              return 1;
            }
            flipped_.send();
          }
          return 0;
        })) {}

  bool ready() { return ready_.await(); }
  void flip() {
    ask_.send();
    EXPECT_TRUE(flipped_.await());
  }

 private:
  Signal ready_;
  Signal ask_;
  Signal flipped_;
  ChildProcess child_;
};

/// Counts how often a writer gets through its open of the pipe, which it does only while a reader has it open, and
/// at once when one opens it. Its own calls are the system's, which no watch of the file calls sees.
class PipeWriter {
 public:
  PipeWriter()
      : thread_([this] {
          for (;;) {
            const hbarm::Descriptor end(static_cast<int>(syscall(SYS_openat, AT_FDCWD, kPipe, O_WRONLY)));
            if (!end || stopping_) return;
            ++through_;
          }
        }) {}
  ~PipeWriter() {
    stopping_ = true;
    const hbarm::Descriptor release(static_cast<int>(syscall(SYS_openat, AT_FDCWD, kPipe, O_RDONLY | O_NONBLOCK)));
    thread_.join();
  }
  PipeWriter(const PipeWriter&) = delete;
  PipeWriter& operator=(const PipeWriter&) = delete;

  int throughItsOpen() const { return through_; }

 private:
  std::atomic<bool> stopping_ = false;
  std::atomic<int> through_ = 0;
  std::thread thread_;
};

class SwappedName : public WithOtherUser<LibraryTest>, public testing::WithParamInterface<Reader> {};

// The link leads to the file when a call begins, and to the pipe from its first open of a name that leads there, or
// from its second: after the look and before the open that follows it.
TEST_P(SwappedName, NeverOpensThePipe) {
  const Reader& reader = GetParam();
  Flipper flipper;
  ASSERT_TRUE(flipper.ready());
  runAs(true, [&] { writeFile(kFile, reader.text); });
  if (reader.path != std::string(kFlip)) fs::create_symlink(kFlip, reader.path);
  PipeWriter writer;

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
        flipper.flip();
        atPipe = true;
      }
    });
    constexpr int kCalls = 200;
    for (int call = 0; call < kCalls; ++call) {
      if (std::exchange(atPipe, false)) flipper.flip();
      opens = 0;
      flipAt = 1 + call % 2;
      bool wasRefused = false;
      ASSERT_TRUE(reader.read(&wasRefused)) << call;
      ++(wasRefused ? refused : asForTheFile);
    }
  }
  EXPECT_EQ(pipeOpens, 0);
  EXPECT_EQ(writer.throughItsOpen(), 0);
  // Both befall: the link leads to the pipe at the look, or to the file.
  EXPECT_GT(asForTheFile, 0);
  EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Readers, SwappedName, testing::ValuesIn(kReaders),
                         [](const auto& reader) { return std::string(reader.param.name); });

// Where /proc is not mounted, the file found can only be opened again by its name: it is still read, and what is
// opened there is kept only when it is the file that was found.
using WithoutProc = LibraryTest;

TEST_F(WithoutProc, AFileIsOpenedAgainByItsNameAndKeptOnlyWhenItIsTheOneFound) {
  writeFile("/tmp/kettor.bin", kettorImage());
  writeFile("/tmp/other.bin", kettorImage());
  ASSERT_EQ(mkfifo("/tmp/pipe", 0600), 0);
  mountVolume("/proc", 4096);
  EXPECT_EQ(RM_VerifyKettorFirmwareFileA("/tmp/kettor.bin"), 0u);
  EXPECT_EQ(RM_VerifyKettorFirmwareFileA("/tmp/pipe"), 200u);
  {
    const BeforeFileCalls swap([](std::string_view call, const std::string& path, size_t) {
      if (call == "open" && path == "/tmp/kettor.bin") ASSERT_EQ(rename("/tmp/other.bin", "/tmp/kettor.bin"), 0);
    });
    EXPECT_EQ(RM_VerifyKettorFirmwareFileA("/tmp/kettor.bin"), 200u);
  }
  umount2("/proc", MNT_DETACH);
  EXPECT_EQ(RM_VerifyKettorFirmwareFileA("/tmp/kettor.bin"), 0u);
}

}  // namespace
}  // namespace test

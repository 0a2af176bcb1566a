// What is opened is the file that was looked at, from any thread of an agent, and what another puts at its name in
// between is looked at anew, checked in its turn where only the name can be opened again, or left alone.
#include <fcntl.h>
#include <hbarm/kettor.h>
#include <hbarm/option_files.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/file.h"
#include "base/unwaiting_open.h"
#include "runtime/files/other_users.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/firmware_images.h"
#include "support/library_test.h"
#include "support/other_user.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using hbarm::Descriptor;

constexpr char kImage[] = "/tmp/image.bin";

/// What a descriptor's file holds from its start.
std::string textOf(const Descriptor& file) {
  std::string text(64, '\0');
  const ssize_t size = pread(file.get(), text.data(), text.size(), 0);
  text.resize(size > 0 ? static_cast<size_t>(size) : 0);
  return text;
}

// An agent may end its main thread and go on in others. The image is checked from such a thread while a pipe takes its
// name just before it is opened: the check reads the image that it looked at. Had it opened the name again, it would
// have met the pipe there and refused it, then or at its next look.
TEST(MainThreadEnded, AnotherThreadOpensWhatItLookedAt) {
  writeFile(kImage, kettorImage());
  ChildProcess agent([] {
    std::thread([] {
      bool swapped = false;
      RM_STATUS status = 99;
      {
        const BeforeFileCalls swap([&](std::string_view call, const std::string& path, size_t) {
          if (call == "open" && path == kImage && !swapped) {
            swapped = mkfifo("/tmp/pipe", 0600) == 0 && rename("/tmp/pipe", kImage) == 0;
          }
        });
        status = RM_VerifyKettorFirmwareFileA(kImage);
      }
      _exit(swapped && status == 0 ? 0 : 1);
    }).detach();
    // The main thread ends as pthread_exit ends it, without unwinding through the test's frames.
    syscall(SYS_exit, 0);
    return 0;
  });
  EXPECT_EQ(agent.wait(), 0);
}

// A thread that has a table of descriptors of its own: the main thread's holds another file under the same number.
TEST(UnsharedDescriptors, AThreadOpensItsOwnFile) {
  writeFile(kImage, kettorImage());
  writeFile("/tmp/other.bin", "not an image");
  Signal unshared;
  Signal opened;
  RM_STATUS status = 99;
  std::thread check([&] {
    ASSERT_EQ(unshare(CLONE_FILES), 0);
    unshared.send();
    ASSERT_TRUE(opened.await());
    status = RM_VerifyKettorFirmwareFileA(kImage);
  });
  ASSERT_TRUE(unshared.await());
  // The lowest free numbers, which the thread's opens take in its own table, hold the other file in this one.
  std::vector<Descriptor> others;
  for (int other = 0; other < 32; ++other) others.emplace_back(open("/tmp/other.bin", O_RDONLY | O_CLOEXEC));
  opened.send();
  check.join();
  EXPECT_EQ(status, 0u);
}

// A name taken by another between the look that found nothing and the making is looked at anew; one that goes on
// changing ends the open as one to try again, not as a file that is not there.
TEST(OpenedAnew, ANameTakenMeanwhileIsOpenedAsItIsNow) {
  int makes = 0;
  const BeforeFileCalls take([&](std::string_view call, const std::string& path, size_t) {
    if (call == "open" && path == "/tmp/taken" && ++makes == 1) writeFile("/tmp/taken", "made first\n");
  });
  const Descriptor file = hlk::base::openRegularFile("/tmp/taken", O_RDWR | O_CREAT, 0600);
  ASSERT_TRUE(file) << std::strerror(errno);
  EXPECT_EQ(textOf(file), "made first\n");
}

/// While one lives, /proc is not mounted, as on a host without it. The process's end needs it back.
struct ProcUnmounted {
  ProcUnmounted() { mountVolume("/proc", 4096); }
  ~ProcUnmounted() { umount2("/proc", MNT_DETACH); }
  ProcUnmounted(const ProcUnmounted&) = delete;
  ProcUnmounted& operator=(const ProcUnmounted&) = delete;
};

// Where /proc is not mounted, the name is opened again, and another may change what it leads to each time just before:
// what the open finds is what the name then holds, kept when it passes the check that the file found passed, and a
// name freed in between is looked at anew, so that an open that creates makes the file.
TEST(OpenedAnew, WithoutProcWhatTheNameHoldsAtEachOpenIsCheckedInItsTurn) {
  static constexpr char kName[] = "/tmp/changing";
  const struct {
    const char* what;
    void (*change)(int opens);  ///< Before each open by the name.
    int flags;
    const char* opened;  ///< Its text; none where the open is refused with EINVAL.
  } cases[] = {
      {"a writer's file renamed over it",
       [](int opens) {
         writeFile("/tmp/changing.new", "text " + std::to_string(opens) + "\n");
         ASSERT_EQ(rename("/tmp/changing.new", kName), 0);
       },
       O_RDONLY, "text 1\n"},
      {"a pipe renamed over it",
       [](int) {
         ASSERT_EQ(mkfifo("/tmp/changing.new", 0600), 0);
         ASSERT_EQ(rename("/tmp/changing.new", kName), 0);
       },
       O_RDONLY, nullptr},
      {"removed before an open that creates", [](int opens) { ASSERT_TRUE(opens > 1 || unlink(kName) == 0); },
       O_RDWR | O_CREAT, ""},
  };
  const ProcUnmounted withoutProc;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    writeFile(kName, "first\n");
    int opens = 0;
    errno = 0;
    Descriptor file;
    {
      const BeforeFileCalls change([&](std::string_view call, const std::string& path, size_t) {
        if (call == "open" && path == kName) row.change(++opens);
      });
      file = hlk::base::openRegularFile(kName, row.flags, 0600);
    }
    if (row.opened == nullptr) {
      EXPECT_FALSE(file);
      EXPECT_EQ(errno, EINVAL);
    } else {
      ASSERT_TRUE(file) << std::strerror(errno);
      EXPECT_EQ(textOf(file), row.opened);
    }
    fs::remove(kName);
  }
}

// Where /proc is not mounted, what was found is opened again by its name, and kept only where the name still leads to
// it: another file put there meanwhile is not opened in its place.
TEST(OpenedAnew, WithoutProcAReopenKeepsNoOtherFilePutAtTheName) {
  static constexpr char kName[] = "/tmp/found";
  writeFile(kName, "found\n");
  const ProcUnmounted withoutProc;
  const Descriptor found = hlk::base::findFile(AT_FDCWD, kName);
  struct stat looked {};
  ASSERT_EQ(fstat(found.get(), &looked), 0);
  const Descriptor same = hlk::base::reopen(found, looked, AT_FDCWD, kName, O_RDONLY);
  ASSERT_TRUE(same) << std::strerror(errno);
  EXPECT_EQ(textOf(same), "found\n");
  writeFile("/tmp/found.new", "put there\n");
  ASSERT_EQ(rename("/tmp/found.new", kName), 0);
  errno = 0;
  EXPECT_FALSE(hlk::base::reopen(found, looked, AT_FDCWD, kName, O_RDONLY));
  EXPECT_EQ(errno, EAGAIN);
}

using ReaderWithoutProc = LibraryTest;

// Where the file found can be opened again only by its name, a writer that renames new texts over it without pause may
// take the name between each look and open: every read still answers, with a text that the file held.
TEST_F(ReaderWithoutProc, BesideAWriterThatRenamesWithoutPauseReadsATextThatTheFileHeld) {
  constexpr char kOptions[] = "/etc/tmfc.conf";
  constexpr int kReads = 5000;
  // Many times more than the reads take, so that the writer renames for as long as the reader reads.
  constexpr int kMostRenames = 10'000'000;
  constexpr std::string_view kKey = "tmfc_lun_queue_depth=";
  const auto text = [kKey](int number) { return std::string(kKey) + std::to_string(number) + ";\n"; };
  writeFile(kOptions, text(0));
  const ProcUnmounted withoutProc;
  std::atomic<bool> reading = true;
  std::atomic<int> renamed = 0;
  std::thread writer([&] {
    while (reading && renamed < kMostRenames) {
      const int next = renamed + 1;
      const std::string made = text(next);
      const Descriptor file(open("/etc/tmfc.conf.new", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
      if (!file || write(file.get(), made.data(), made.size()) != std::ssize(made)) return;
      if (rename("/etc/tmfc.conf.new", kOptions) != 0) return;
      renamed = next;
    }
  });
  std::map<RM_STATUS, int> answers;
  int others = 0;
  for (int read = 0; read < kReads; ++read) {
    uint32_t lines = 0;
    uint32_t width = 0;
    RM_STATUS status = 99;
    char* table = LinuxReadConfFile(&lines, &width, &status);
    ++answers[status];
    if (table != nullptr) {
      const int before = renamed;
      const int number = std::string_view(table).starts_with(kKey) ? std::atoi(table + kKey.size()) : -1;
      others += table != text(number) || number > before + 1;
    }
    std::free(table);
  }
  reading = false;
  writer.join();
  EXPECT_GT(renamed, 0);
  EXPECT_THAT(answers, ElementsAre(testing::Pair(0u, kReads)));
  EXPECT_EQ(others, 0);
}

struct Flags {
  const char* name;
  int flags;
  /// What the file holds afterwards; none where the open is refused with EINVAL.
  const char* left;
};

void PrintTo(const Flags& flags, std::ostream* out) { *out << flags.name; }

const Flags kFlags[] = {
    {"Truncating", O_WRONLY | O_TRUNC, ""},
    {"TruncatingAppend", O_WRONLY | O_APPEND | O_CREAT | O_TRUNC, ""},
    {"Appending", O_WRONLY | O_APPEND, "older\n"},
    {"TruncatingForReading", O_RDONLY | O_TRUNC, nullptr},
    {"ExclusiveWithoutCreating", O_RDONLY | O_EXCL, nullptr},
    {"AsAFolder", O_RDONLY | O_DIRECTORY, nullptr},
    {"AsATemporaryFile", O_RDWR | O_TMPFILE, nullptr},
};

class OpenFlags : public testing::TestWithParam<Flags> {};

// What the open of a file that is there cannot do as open(2) does is refused, not left undone; a file made anew for an
// exclusive open is one that was not there.
TEST_P(OpenFlags, AreHonouredOrRefused) {
  const Flags& row = GetParam();
  for (const bool ownFile : {false, true}) {
    SCOPED_TRACE(ownFile ? "the process log" : "a regular file");
    writeFile("/tmp/rm.log", "older\n");
    errno = 0;
    const Descriptor file = ownFile ? hbarm::openOwnFile("/tmp/rm.log", row.flags, 0600)
                                    : hlk::base::openRegularFile("/tmp/rm.log", row.flags, 0600);
    EXPECT_EQ(static_cast<bool>(file), row.left != nullptr);
    if (row.left == nullptr) {
      EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_EQ(readFile("/tmp/rm.log"), row.left != nullptr ? row.left : "older\n");
  }
  EXPECT_FALSE(hlk::base::openRegularFile("/tmp/rm.log", O_WRONLY | O_CREAT | O_EXCL, 0600));
  EXPECT_EQ(errno, EEXIST);
}

INSTANTIATE_TEST_SUITE_P(Each, OpenFlags, testing::ValuesIn(kFlags), testing::PrintToStringParamName());

/// The process log's default path, in a folder where anyone may take a name.
constexpr char kLog[] = "/tmp/rm.log";
constexpr char kTheirs[] = "/tmp/theirs.log";

/// What stands at the log's name when the process opens it.
struct Before {
  const char* name;
  bool logThere;
  /// Whether the open gives the log.
  bool opens;
};

void PrintTo(const Before& before, std::ostream* out) { *out << before.name; }

const Before kBefore[] = {
    // Their file takes the name between the look that found the log and its open.
    {"TheLogThere", true, true},
    // Their file takes the name between the look that found nothing and the making.
    {"NothingThere", false, false},
};

class TheirFileAtTheLog : public WithOtherUser<testing::Test>, public testing::WithParamInterface<Before> {};

TEST_P(TheirFileAtTheLog, IsNotWritten) {
  const Before& before = GetParam();
  if (before.logThere) writeFile(kLog, "older\n");
  writeFile(kTheirs, "theirs\n");
  ASSERT_EQ(chown(kTheirs, kOtherUser, kOtherGroup), 0);
  int opens = 0;
  Descriptor log;
  {
    const BeforeFileCalls take([&](std::string_view call, const std::string& path, size_t) {
      if (call == "open" && path == kLog && ++opens == 1) {
        ASSERT_EQ(rename(kTheirs, kLog), 0);
      }
    });
    log = hbarm::openOwnFile(kLog, O_RDWR | O_CREAT | O_APPEND, 0600);
  }
  EXPECT_EQ(opens, 1);
  ASSERT_EQ(static_cast<bool>(log), before.opens);
  if (log) {
    ASSERT_EQ(write(log.get(), "line\n", 5), 5);
    EXPECT_EQ(textOf(log), "older\nline\n");
  }
  EXPECT_EQ(readFile(kLog), "theirs\n");
}

INSTANTIATE_TEST_SUITE_P(Each, TheirFileAtTheLog, testing::ValuesIn(kBefore), testing::PrintToStringParamName());

// Threads of one process open their logs at once: what one found decides its own open alone.
TEST(LogsOfThreads, EachOpenChecksWhatItFound) {
  writeFile("/tmp/first.log", "first\n");
  writeFile("/tmp/second.log", "second\n");
  Descriptor second;
  const BeforeFileCalls meanwhile([&](std::string_view call, const std::string& path, size_t) {
    if (call != "open" || path != "/tmp/first.log") return;
    std::thread([&] { second = hbarm::openOwnFile("/tmp/second.log", O_RDWR | O_APPEND, 0600); }).join();
  });
  const Descriptor first = hbarm::openOwnFile("/tmp/first.log", O_RDWR | O_APPEND, 0600);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(textOf(first), "first\n");
}

}  // namespace
}  // namespace test

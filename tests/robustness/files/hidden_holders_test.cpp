// Who holds a lock, a claim, a work file or a named lock is whoever keeps a descriptor of the open file that took its
// flock, wherever the process that took it went: a writer of the file is waited for, and one who may not write it holds
// up no change once the wait has lasted, however either hides the taker.
#include <fcntl.h>
#include <grp.h>
#include <hbarm/named_lock.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "runtime/files/file_names.h"
#include "runtime/files/flocks.h"
#include "runtime/files/shared_files.h"
#include "shared_data.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/host_files.h"
#include "support/host_test.h"
#include "support/lock_holder.h"
#include "support/other_user.h"
#include "support/test_time.h"

namespace test {
namespace {

using namespace hbarm;
namespace fs = std::filesystem;

const std::string kNamedLock = "/etc/cim/vorkad/misc/list.sem";

ino_t inodeAt(const std::string& path) {
  struct stat found {};
  return lstat(path.c_str(), &found) == 0 ? found.st_ino : 0;
}

bool sendDescriptor(int socket, int descriptor) {
  char byte = 0;
  iovec data{&byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))]{};
  msghdr message{.msg_iov = &data, .msg_iovlen = 1, .msg_control = control, .msg_controllen = sizeof control};
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
  return sendmsg(socket, &message, 0) == 1;
}

int receiveDescriptor(int socket) {
  char byte = 0;
  iovec data{&byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))]{};
  msghdr message{.msg_iov = &data, .msg_iovlen = 1, .msg_control = control, .msg_controllen = sizeof control};
  if (recvmsg(socket, &message, MSG_CMSG_CLOEXEC) != 1) return -1;
  const cmsghdr* header = CMSG_FIRSTHDR(&message);
  if (header == nullptr || header->cmsg_type != SCM_RIGHTS) return -1;
  int descriptor = -1;
  std::memcpy(&descriptor, CMSG_DATA(header), sizeof(int));
  return descriptor;
}

/// How the process that took a flock leaves it to another: it forks and ends; it hands its descriptor over a socket
/// and ends; or, as flock(1) does for a shell (`exec 9<LOCK; flock 9`), a child takes the flock and ends while the
/// process that opened the file keeps it. Plain: the taker keeps it. For root's holder besides: the descriptor stays on
/// its way through a socket that nobody reads; the other user takes the flock through the descriptor that root's
/// keeper gave its child, and lives on without it; or, in flock(1)'s way, the other user's next process gets the number
/// of the child that took it.
enum class Hiding : uint8_t { Plain, Fork, Socket, FlockTool, InFlight, TakenByThem, TakersNumberTheirs };

bool becomeTheOtherUser() {
  return setgroups(0, nullptr) == 0 && setresgid(kOtherGroup, kOtherGroup, kOtherGroup) == 0 &&
         setresuid(kOtherUser, kOtherUser, kOtherUser) == 0;
}

/// Makes the next process of this PID namespace get `number`.
bool nextProcessGets(pid_t number) {
  const Descriptor last(open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC));
  const std::string text = std::to_string(number - 1);
  return last && write(last.get(), text.data(), text.size()) == std::ssize(text);
}

/// Who holds: a writer of root's, or the other user, who may not write what they hold.
enum class Who : uint8_t { Root, Them };

/// Holds the flock of what stands at `path`, opened for reading by root and kept by `who`, until it is let go.
/// `becomes` gives the keeper other ids, after the open; the other user opens the file as themselves.
class Holder {
 public:
  Holder(const std::string& path, Who who, Hiding hiding, const std::function<bool()>& becomes = {})
      : watched_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    const auto as = [who, becomes](std::function<int()> body) -> std::function<int()> {
      if (who == Who::Them) return asOtherUser(std::move(body));
      return [body = std::move(body), becomes] { return becomes && !becomes() ? 125 : body(); };
    };
    const auto opened = [path] { return Descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC)); };
    switch (hiding) {
      case Hiding::Plain:
        keeper_ = std::make_unique<ChildProcess>(as([&, opened] {
          const Descriptor file = opened();
          if (!file || !lockWholeFile(file.get())) return 1;
          return keep();
        }));
        break;
      case Hiding::Fork:
        EXPECT_EQ(ChildProcess(as([&, opened] {
                    const Descriptor file = opened();
                    if (!file || !lockWholeFile(file.get())) return 1;
                    if (fork() == 0) _exit(keep());
                    return 0;
                  })).wait(),
                  0);
        break;
      case Hiding::Socket: {
        int ends[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, ends), 0);
        keeper_ = std::make_unique<ChildProcess>(as([&, ends] {
          const Descriptor kept(receiveDescriptor(ends[1]));
          return kept ? keep() : 1;
        }));
        EXPECT_EQ(ChildProcess(as([ends, opened] {
                    const Descriptor file = opened();
                    return file && lockWholeFile(file.get()) && sendDescriptor(ends[0], file.get()) ? 0 : 1;
                  })).wait(),
                  0);
        close(ends[0]);
        close(ends[1]);
        break;
      }
      case Hiding::FlockTool:
        keeper_ = std::make_unique<ChildProcess>(as([&, opened] {
          const Descriptor file = opened();
          return file && takenByAChildThatEnds(file.get()) > 0 ? keep() : 1;
        }));
        break;
      case Hiding::InFlight:
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, inFlight_), 0);
        EXPECT_EQ(ChildProcess(as([this, opened] {
                    const Descriptor file = opened();
                    return file && lockWholeFile(file.get()) && sendDescriptor(inFlight_[0], file.get()) ? 0 : 1;
                  })).wait(),
                  0);
        held_.send();
        break;
      case Hiding::TakenByThem:
        ++keepers_;
        keeper_ = std::make_unique<ChildProcess>(as([&, opened] {
          Descriptor file = opened();
          if (!file) return 1;
          if (fork() == 0) {
            if (!becomeTheOtherUser() || !lockWholeFile(file.get())) _exit(1);
            file.reset();
            taken_.send();
            _exit(letGo_.await(kInTime * 3) ? 0 : 1);
          }
          return taken_.await(kInTime) ? keep() : 1;
        }));
        break;
      case Hiding::TakersNumberTheirs:
        ++keepers_;
        keeper_ = std::make_unique<ChildProcess>(as([&, opened] {
          const Descriptor file = opened();
          const pid_t taker = file ? takenByAChildThatEnds(file.get()) : -1;
          if (taker <= 0 || !nextProcessGets(taker)) return 1;
          if (fork() == 0) {
            if (getpid() != taker || !becomeTheOtherUser()) _exit(1);
            taken_.send();
            _exit(letGo_.await(kInTime * 3) ? 0 : 1);
          }
          return taken_.await(kInTime) ? keep() : 1;
        }));
        break;
    }
    EXPECT_TRUE(held_.await(kInTime)) << path;
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  ~Holder() { letGo(); }

  /// Ends the processes that keep the flock, and returns once it is free.
  void letGo() {
    if (std::exchange(lettingGo_, true)) return;
    for (int keeper = 0; keeper < keepers_; ++keeper) letGo_.send();
    for (int& end : inFlight_) {
      if (end >= 0) close(std::exchange(end, -1));
    }
    EXPECT_TRUE(eventually([this] { return lockWholeFile(watched_.get(), Wait::NotAtAll); }));
    std::ignore = unlockWholeFile(watched_.get());
    if (keeper_) keeper_->wait();
  }

 private:
  /// The body's end: tells that the flock is held, and keeps it until it is let go.
  int keep() {
    held_.send();
    return letGo_.await(kInTime * 3) ? 0 : 1;
  }

  Signal held_;
  Signal taken_;
  Signal letGo_;
  int keepers_ = 1;
  int inFlight_[2] = {-1, -1};
  Descriptor watched_;
  std::unique_ptr<ChildProcess> keeper_;
  bool lettingGo_ = false;
};

/// What stands beside kData, or a named lock, held while a change of root's or RM_acquireSemaphore meets it. Each was
/// made open to all, as an older release or a peer tool makes it, so the other user could open it.
struct Held {
  const char* name;
  std::string path;

  bool named() const { return path == kNamedLock; }

  void make() const {
    writeFile(kData, "old\n");
    fs::create_directories(fs::path(path).parent_path());
    setMode(fs::path(path).parent_path(), 0755);
    writeFile(path, path.ends_with(".%") ? "old\nolder\n" : "");
    setMode(path, 0644);
  }

  /// The change or the acquisition, which succeeds where it was made in full.
  bool change() const {
    if (!named()) {
      const ChangeResult changed = changeSharedFile(kData, DEFFILEMODE, kAddMine);
      return changed.end == ChangeResult::End::Done && readFile(kData) == "old\nmine\n";
    }
    int mine = -1;
    const bool taken = RM_createSemaphore(0, "list", &mine) == 1 && RM_acquireSemaphore(mine) == 1;
    const bool ours = taken && stillNamed(mine, path);
    RM_closeSemaphore(mine);
    return ours;
  }

  /// Whether nothing went on beside the holder: the file has its old text and the held file its name.
  bool untouched(ino_t held) const { return inodeAt(path) == held && (named() || readFile(kData) == "old\n"); }
};

void PrintTo(const Held& held, std::ostream* out) { *out << held.name; }

const Held kHeld[] = {
    {"Lock", kData + ".lock"},
    {"Claim", kData + ".%.claim"},
    {"WorkFile", kData + ".%"},
    {"NamedLock", kNamedLock},
};

const char* nameOf(Hiding hiding) {
  switch (hiding) {
    case Hiding::Plain: return "Plain";
    case Hiding::Fork: return "Fork";
    case Hiding::Socket: return "Socket";
    case Hiding::FlockTool: return "FlockTool";
    case Hiding::InFlight: return "InFlight";
    case Hiding::TakenByThem: return "TakenByThem";
    case Hiding::TakersNumberTheirs: return "TakersNumberTheirs";
  }
  return "";
}

/// A look at who holds a flock begins by opening /proc.
bool isLook(std::string_view call, const std::string& path) { return call == "open" && path == "/proc"; }

/// While one lives, the flock that `holder` holds is let go once the waits of this process have looked at its holders
/// `looks` times, and nothing of `held` changed until then.
class LetGoAfterLooks {
 public:
  LetGoAfterLooks(Holder& holder, std::function<bool()> untouched, int looks = 2)
      : hook_([this, &holder, untouched = std::move(untouched), looks](std::string_view call, const std::string& path,
                                                                       size_t) {
          if (letGo_ || !isLook(call, path) || ++looks_ <= looks) return;
          EXPECT_TRUE(untouched()) << "the change went on beside the holder";
          letGo_ = true;
          holder.letGo();
        }) {}

  bool letGo() const { return letGo_; }

 private:
  int looks_ = 0;
  bool letGo_ = false;
  BeforeFileCalls hook_;
};

using Row = std::tuple<Held, Hiding>;

std::string rowName(const testing::TestParamInfo<Row>& row) {
  return std::string(std::get<0>(row.param).name) + nameOf(std::get<1>(row.param));
}

class HeldByThem : public WithOtherUser<testing::Test>, public testing::WithParamInterface<Row> {};

INSTANTIATE_TEST_SUITE_P(Each, HeldByThem,
                         testing::Combine(testing::ValuesIn(kHeld), testing::Values(Hiding::Plain, Hiding::Fork,
                                                                                    Hiding::Socket, Hiding::FlockTool)),
                         rowName);

// The other user opened what root's older release or a peer tool made open to all, and holds it through a process
// that did not take it: once root has waited long enough to look, the process that keeps it is found, it may not write
// the file, and what it holds is taken from its name.
TEST_P(HeldByThem, HoldsUpNoChangeHoweverTheTakerHides) {
  const auto& [held, hiding] = GetParam();
  held.make();
  const Holder holder(held.path, Who::Them, hiding);
  const ino_t theirs = inodeAt(held.path);
  bool changed = false;
  ASSERT_TRUE(returnsInTime([&] { changed = held.change(); })) << "root waits for them";
  EXPECT_TRUE(changed);
  EXPECT_NE(inodeAt(held.path), theirs);
}

class HeldByRoot : public testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    const Hiding hiding = std::get<1>(GetParam());
    const bool theirs = hiding == Hiding::TakenByThem || hiding == Hiding::TakersNumberTheirs;
    if (const std::string why = whyNoOtherUser(); theirs && !why.empty()) GTEST_SKIP() << why;
  }
};

INSTANTIATE_TEST_SUITE_P(Each, HeldByRoot,
                         testing::Combine(testing::ValuesIn(kHeld),
                                          testing::Values(Hiding::Plain, Hiding::Fork, Hiding::Socket,
                                                          Hiding::FlockTool, Hiding::InFlight, Hiding::TakenByThem,
                                                          Hiding::TakersNumberTheirs)),
                         rowName);

// A writer of root's that holds through a process that did not take the flock, as a shell script under flock(1) does,
// is waited for through the looks, whoever took the flock and whoever has that process's number now: its change and
// root's both stay. A descriptor that nobody keeps, on its way through a socket, may be anybody's.
TEST_P(HeldByRoot, IsWaitedForHoweverTheTakerHides) {
  const auto& [held, hiding] = GetParam();
  held.make();
  Holder holder(held.path, Who::Root, hiding);
  const ino_t kept = inodeAt(held.path);
  bool changed = false;
  {
    const LetGoAfterLooks waiting(holder, [&] { return held.untouched(kept); });
    EXPECT_TRUE(returnsInTime([&] { changed = held.change(); }));
    EXPECT_TRUE(waiting.letGo()) << "the change did not wait";
  }
  holder.letGo();
  EXPECT_TRUE(changed);
}

const std::string kLock = kData + ".lock";

const Held kHeldLock{"Lock", kLock};

/// An older release's lock of kData, open to all.
void makeOpenLock() { kHeldLock.make(); }

/// Ids that root's holder takes once it has opened the lock.
struct HolderIds {
  const char* name;
  bool (*becomes)();
  bool writes;
};

void PrintTo(const HolderIds& ids, std::ostream* out) { *out << ids.name; }

const HolderIds kHolderIds[] = {
    {"AllTheVisitors", becomeTheOtherUser, false},
    // It may become root again, and write the file.
    {"TheVisitorsButTheSavedUser",
     [] {
       return setgroups(0, nullptr) == 0 && setresgid(kOtherGroup, kOtherGroup, kOtherGroup) == 0 &&
              setresuid(kOtherUser, kOtherUser, 0) == 0;
     },
     true},
    // The file lets root's group write it, and the holder's effective group is root's, though the host's group file
    // does not name the visitor in it.
    {"TheVisitorsButTheEffectiveGroup",
     [] {
       return setgroups(0, nullptr) == 0 && setresgid(kOtherGroup, 0, kOtherGroup) == 0 &&
              setresuid(kOtherUser, kOtherUser, kOtherUser) == 0;
     },
     true},
};

class HolderOfTheseIds : public WithOtherUser<testing::Test>, public testing::WithParamInterface<HolderIds> {};

INSTANTIATE_TEST_SUITE_P(Each, HolderOfTheseIds, testing::ValuesIn(kHolderIds), testing::PrintToStringParamName());

// The kernel lets a process in by any of its users and groups: a holder that any of them makes a writer of the file is
// waited for, and one that none does is not.
TEST_P(HolderOfTheseIds, IsWaitedForWhereAnyOfThemWritesTheFile) {
  writeFile("/etc/group", "root:x:0:\nvisitor:x:1000:\n");
  makeOpenLock();
  setMode(kData, 0660);
  Holder holder(kLock, Who::Root, Hiding::Plain, GetParam().becomes);
  const ino_t held = inodeAt(kLock);
  bool changed = false;
  if (GetParam().writes) {
    const LetGoAfterLooks waiting(holder, [&] { return kHeldLock.untouched(held); });
    EXPECT_TRUE(returnsInTime([&] { changed = kHeldLock.change(); }));
    EXPECT_TRUE(waiting.letGo()) << "the change did not wait";
  } else {
    EXPECT_TRUE(returnsInTime([&] { changed = kHeldLock.change(); }));
    EXPECT_NE(inodeAt(kLock), held);
  }
  EXPECT_TRUE(changed);
}

/// A process of root's with a descriptor of the lock through which no flock is held.
struct Bystander {
  const char* name;
  bool (*stands)(int lock);
  bool blocks;  ///< It waits for the flock, and stands only once it is found waiting.
};

void PrintTo(const Bystander& bystander, std::ostream* out) { *out << bystander.name; }

bool recordLock(int lock, int command) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return fcntl(lock, command, &whole) == 0;
}

const Bystander kBystanders[] = {
    {"Waiter", [](int lock) { return lockWholeFile(lock); }, true},
    {"OfdLock", [](int lock) { return recordLock(lock, F_OFD_SETLK); }, false},
    {"PosixLock", [](int lock) { return recordLock(lock, F_SETLK); }, false},
};

class BesideTheirHold : public WithOtherUser<testing::Test>, public testing::WithParamInterface<Bystander> {};

INSTANTIATE_TEST_SUITE_P(Each, BesideTheirHold, testing::ValuesIn(kBystanders), testing::PrintToStringParamName());

// A process that waits for the flock holds nothing, and a record lock is no flock: beside such a process of root's,
// the other user's hold is still theirs alone.
TEST_P(BesideTheirHold, AProcessOfRootsThatHoldsNoFlockMakesNoWriter) {
  makeOpenLock();
  const Holder holder(kLock, Who::Them, Hiding::Plain);
  const ino_t theirs = inodeAt(kLock);
  Signal standing;
  ChildProcess bystander([&] {
    const Descriptor lock(open(kLock.c_str(), O_RDWR | O_CLOEXEC));
    if (!lock) return 1;
    if (GetParam().blocks) standing.send();
    if (!GetParam().stands(lock.get())) return 1;
    if (!GetParam().blocks) standing.send();
    pause();
    return 0;
  });
  ASSERT_TRUE(standing.await());
  if (GetParam().blocks) {
    ASSERT_TRUE(eventually([&] {
      const std::string call = readFile("/proc/" + std::to_string(bystander.pid()) + "/syscall");
      return call.starts_with(std::to_string(SYS_flock) + " ");
    }));
  }
  bool changed = false;
  ASSERT_TRUE(returnsInTime([&] { changed = kHeldLock.change(); })) << "root waits for them";
  EXPECT_TRUE(changed);
  EXPECT_NE(inodeAt(kLock), theirs);
}

using OtherDevice = WithOtherUser<testing::Test>;

// The other user holds a file of another volume whose inode has the number of root's lock, which a writer of root's
// holds through a descriptor on its way through a socket: the other user's flock is of another file, and nobody who
// keeps root's lock is found, so it may be a writer's.
TEST_F(OtherDevice, AHoldOfAFileWithTheLocksInodeNumberIsNoHoldOfTheLock) {
  mountVolume("/tmp/a", 1 << 20);
  mountVolume("/tmp/b", 1 << 20);
  writeFile("/tmp/a/data", "old\n");
  writeFile("/tmp/a/data.lock", "");
  const ino_t lock = inodeAt("/tmp/a/data.lock");
  std::string twin;
  for (int made = 0; made < 100 && twin.empty(); ++made) {
    const std::string name = "/tmp/b/" + std::to_string(made);
    writeFile(name, "");
    setMode(name, 0644);
    if (inodeAt(name) == lock) twin = name;
  }
  ASSERT_FALSE(twin.empty());
  const Holder theirs(twin, Who::Them, Hiding::Plain);
  Holder writer("/tmp/a/data.lock", Who::Root, Hiding::InFlight);
  ChangeResult changed;
  {
    const LetGoAfterLooks waiting(writer, [&] { return inodeAt("/tmp/a/data.lock") == lock; });
    EXPECT_TRUE(returnsInTime([&] { changed = changeSharedFile("/tmp/a/data", DEFFILEMODE, kAddMine); }));
    EXPECT_TRUE(waiting.letGo()) << "the change did not wait";
  }
  writer.letGo();
  EXPECT_EQ(changed.end, ChangeResult::End::Done);
  EXPECT_EQ(readFile("/tmp/a/data"), "old\nmine\n");
}

using WithoutProc = WithOtherUser<testing::Test>;

// Where /proc shows nothing, nobody who holds can be found, and a hold that may be a writer's is waited for.
TEST_F(WithoutProc, AHoldOfTheOtherUsersIsWaitedFor) {
  makeOpenLock();
  const Holder holder(kLock, Who::Them, Hiding::Plain);
  mountVolume("/proc", 4096);
  const ChangeResult changed = changeSharedFile(SharedFile{.path = kData, .givesUp = afterWaiting(3s)}, kAddMine);
  umount2("/proc", MNT_DETACH);
  EXPECT_EQ(changed.end, ChangeResult::End::Busy);
  EXPECT_EQ(readFile(kData), "old\n");
}

/// Becomes the other user with the rights to look into every process and its descriptors, as a tool of an
/// administrator's may have them.
bool becomeTheOtherUserWhoLooksIntoAll() {
  if (prctl(PR_SET_KEEPCAPS, 1) != 0 || !becomeTheOtherUser()) return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct rights[2]{};
  rights[0].effective = rights[0].permitted = (1u << CAP_SYS_PTRACE) | (1u << CAP_DAC_READ_SEARCH);
  return syscall(SYS_capset, &header, rights) == 0;
}

using RootsHold = WithOtherUser<testing::Test>;

// Root may write any file: its hold of a lock of the other user's own file, which only they may write, is waited for
// by their change, once they may look into root's processes and see it.
TEST_F(RootsHold, OfAnotherUsersLockIsWaitedForByThem) {
  const std::string folder = "/tmp/theirs";
  fs::create_directory(folder);
  ASSERT_EQ(chown(folder.c_str(), kOtherUser, kOtherGroup), 0);
  const std::string file = folder + "/data";
  for (const std::string& made : {file, file + ".lock"}) {
    writeFile(made, made == file ? "old\n" : "");
    ASSERT_EQ(chown(made.c_str(), kOtherUser, kOtherGroup), 0);
    setMode(made, 0600);
  }
  Holder holder(file + ".lock", Who::Root, Hiding::Plain);
  const ino_t held = inodeAt(file + ".lock");
  ChildProcess theirChange([&] {
    if (!becomeTheOtherUserWhoLooksIntoAll()) return 125;
    ChangeResult changed;
    {
      const LetGoAfterLooks waiting(holder,
                                    [&] { return inodeAt(file + ".lock") == held && readFile(file) == "old\n"; });
      changed = changeSharedFile(file, 0600, kAddMine);
      EXPECT_TRUE(waiting.letGo()) << "the change did not wait";
    }
    EXPECT_EQ(changed.end, ChangeResult::End::Done);
    EXPECT_EQ(readFile(file), "old\nmine\n");
    return testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(theirChange.wait(), 0);
}

/// How long a change waits behind root's holder, and how often it looks at the holder meanwhile.
struct Looks {
  std::chrono::microseconds waited;
  int looks;
};

// A hold of a few milliseconds costs no look, and a long one a look about once a second.
TEST(Looks, ComeOnlyOnceTheWaitHasLastedAndThenAboutOnceASecond) {
  for (const Looks& row : {Looks{150ms, 0}, Looks{1100ms, 1}, Looks{5100ms, 5}}) {
    SCOPED_TRACE(row.waited.count());
    // A lock of its own, whose hold this process has not met before.
    fs::remove(kLock);
    makeOpenLock();
    const Holder holder(kLock, Who::Root, Hiding::Plain);
    int looks = 0;
    ChangeResult changed;
    {
      const BeforeFileCalls counting(
          [&](std::string_view call, const std::string& path, size_t) { looks += isLook(call, path); });
      changed = changeSharedFile(SharedFile{.path = kData, .givesUp = afterWaiting(row.waited)}, kAddMine);
    }
    EXPECT_EQ(changed.end, ChangeResult::End::Busy);
    EXPECT_EQ(looks, row.looks);
  }
}

using TriesAtOnce = WithOtherUser<testing::Test>;

// A change that gives up at once and is made again every 20 ms, as a WWN change does while it lets go of its port
// between tries, looks as one that waits does: once the hold has lasted, the other user's hold is found and goes.
TEST_F(TriesAtOnce, OnceTheHoldHasLastedReplaceTheOtherUsersHold) {
  makeOpenLock();
  const Holder holder(kLock, Who::Them, Hiding::FlockTool);
  freezeClock(1'700'000'000);
  std::vector<ChangeResult::End> ends;
  for (int tried = 0; tried < 20 && (ends.empty() || ends.back() == ChangeResult::End::Busy); ++tried) {
    ends.push_back(changeSharedFile(SharedFile{.path = kData, .givesUp = atOnce}, kAddMine).end);
    advanceClock(20ms);
  }
  std::vector<ChangeResult::End> expected(10, ChangeResult::End::Busy);
  expected.push_back(ChangeResult::End::Done);
  EXPECT_EQ(ends, expected);
  EXPECT_EQ(readFile(kData), "old\nmine\n");
}

/// Root's process keeps the lock with a child that became the other user, and each keeps it until `letGo` is sent
/// twice; `keep` is what root's process does once both keep it, with the descriptor.
std::unique_ptr<ChildProcess> keptWithThem(Signal& held, Signal& letGo, const std::function<int(int lock)>& keep) {
  auto root = std::make_unique<ChildProcess>([&] {
    const Descriptor lock(open(kLock.c_str(), O_RDONLY | O_CLOEXEC));
    if (!lock || !lockWholeFile(lock.get())) return 1;
    if (fork() == 0) {
      if (!becomeTheOtherUser()) _exit(1);
      held.send();
      _exit(letGo.await(kInTime * 3) ? 0 : 1);
    }
    held.send();
    return keep(lock.get());
  });
  EXPECT_TRUE(held.await(kInTime) && held.await(kInTime));
  return root;
}

using KeptWithThem = WithOtherUser<testing::Test>;

// Root's keeper forks and ends while a look is under way, past the listing of the processes: its child, made during
// the look, is looked at before the other user's hold counts as theirs alone.
TEST_F(KeptWithThem, ByAKeeperThatForksAndEndsDuringTheLookIsWaitedFor) {
  makeOpenLock();
  Signal held;
  Signal letGo;
  Signal forkNow;
  Signal forked;
  auto root = keptWithThem(held, letGo, [&](int) {
    if (!forkNow.await(kInTime * 3)) return 1;
    if (fork() == 0) {
      forked.send();
      _exit(letGo.await(kInTime * 3) ? 0 : 1);
    }
    return 0;
  });
  const ino_t kept = inodeAt(kLock);
  int looks = 0;
  bool moved = false;
  ChangeResult changed;
  {
    const BeforeFileCalls waiting([&](std::string_view call, const std::string& path, size_t) {
      if (call != "open") return;
      looks += isLook(call, path);
      if (looks == 1 && !moved && path.starts_with("/proc/") && path.ends_with("/task")) {
        moved = true;
        forkNow.send();
        EXPECT_TRUE(forked.await());
        EXPECT_EQ(root->wait(), 0);
      } else if (looks == 3 && isLook(call, path)) {
        EXPECT_TRUE(kHeldLock.untouched(kept)) << "the change went on beside root's keeper";
        letGo.send();
        letGo.send();
      }
    });
    EXPECT_TRUE(returnsInTime([&] { changed = changeSharedFile(kData, DEFFILEMODE, kAddMine); }));
  }
  EXPECT_TRUE(moved);
  EXPECT_GE(looks, 3) << "the change did not wait";
  EXPECT_EQ(changed.end, ChangeResult::End::Done);
}

// Root's keeper holds the lock only through a thread that unshared its table of descriptors, beside the other user:
// each table is looked at.
TEST_F(KeptWithThem, ByAThreadWithATableOfItsOwnIsWaitedFor) {
  makeOpenLock();
  Signal held;
  Signal letGo;
  auto root = keptWithThem(held, letGo, [&](int lock) {
    Signal unshared;
    std::thread own([&] {
      if (unshare(CLONE_FILES) != 0) return;
      unshared.send();
      std::ignore = letGo.await(kInTime * 3);
    });
    const bool alone = unshared.await(kInTime) && close(lock) == 0;
    own.join();
    return alone ? 0 : 1;
  });
  const ino_t kept = inodeAt(kLock);
  // The keeper's main table no longer has it.
  const std::string table = "/proc/" + std::to_string(root->pid()) + "/fd/";
  ASSERT_TRUE(eventually([&] {
    return std::ranges::none_of(filesIn(table), [&](const std::string& entry) {
      struct stat file {};
      return stat((table + entry).c_str(), &file) == 0 && file.st_ino == kept;
    });
  }));
  int looks = 0;
  ChangeResult changed;
  {
    const BeforeFileCalls waiting([&](std::string_view call, const std::string& path, size_t) {
      if (!isLook(call, path) || ++looks != 3) return;
      EXPECT_TRUE(kHeldLock.untouched(kept)) << "the change went on beside root's keeper";
      letGo.send();
      letGo.send();
    });
    EXPECT_TRUE(returnsInTime([&] { changed = changeSharedFile(kData, DEFFILEMODE, kAddMine); }));
  }
  EXPECT_GE(looks, 3) << "the change did not wait";
  EXPECT_EQ(changed.end, ChangeResult::End::Done);
}

using HandedOn = WithOtherUser<testing::Test>;

// The other user's keeper hands its descriptor into a socket and lets go of it just after the look found it: the look
// finds that out at its end, and a descriptor on its way through a socket may be anybody's.
TEST_F(HandedOn, DuringTheLookLeavesTheHoldToWhoeverGetsIt) {
  makeOpenLock();
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, ends), 0);
  Signal held;
  Signal handOn;
  Signal handed;
  ChildProcess theirs(asOtherUser([&] {
    Descriptor lock(open(kLock.c_str(), O_RDONLY | O_CLOEXEC));
    if (!lock || !lockWholeFile(lock.get())) return 1;
    held.send();
    if (!handOn.await() || !sendDescriptor(ends[0], lock.get())) return 1;
    lock.reset();
    handed.send();
    pause();
    return 0;
  }));
  ASSERT_TRUE(held.await());
  const std::string info =
      "/proc/" + std::to_string(theirs.pid()) + "/task/" + std::to_string(theirs.pid()) + "/fdinfo/";
  bool found = false;
  bool moved = false;
  ChangeResult changed;
  {
    const BeforeFileCalls waiting([&](std::string_view call, const std::string& path, size_t) {
      if (call != "open" || moved) return;
      if (found) {
        moved = true;
        handOn.send();
        EXPECT_TRUE(handed.await());
      }
      found = path.starts_with(info);
    });
    changed = changeSharedFile(SharedFile{.path = kData, .givesUp = afterWaiting(1100ms)}, kAddMine);
  }
  close(ends[0]);
  close(ends[1]);
  EXPECT_TRUE(moved);
  EXPECT_EQ(changed.end, ChangeResult::End::Busy);
  EXPECT_EQ(readFile(kData), "old\n");
}

}  // namespace
}  // namespace test

// Defines the C library's own file calls, so that FileFault reaches the libraries' calls too. Only a program that
// links this has them replaced, and they only pass the calls on until a FileFault lives.
#undef _FORTIFY_SOURCE
#include "support/file_faults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace test {
namespace {

// A worker of the libraries may make its calls while the thread that armed the fault waits for it.
std::atomic<bool> counting;
std::mutex guard;
size_t made;
size_t failAt;
size_t failures;
std::atomic<bool> unsynchronised;
std::atomic<int> noReplaceRefusal;
std::atomic<bool> randomFixed;
std::atomic<uint64_t> fixedBits;
std::vector<std::string> steps;
std::vector<size_t> stepCalls;  ///< How many calls had been made at each step, itself included.
BeforeFileCalls::Hook hook;
thread_local bool inHook = false;
std::atomic<bool> looking;
FailingLooks::Rule lookRule;
thread_local bool inLookRule = false;

template <class Function>
Function* original(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

void note(const std::string& step) {
  const std::lock_guard held(guard);
  if (!counting) return;
  steps.push_back(step);
  stepCalls.push_back(made);
}

/// Where a link leads; "?" where it cannot be read.
std::string targetOf(const std::string& link) {
  std::array<char, 4096> path{};
  const ssize_t length = readlink(link.c_str(), path.data(), path.size());
  return length > 0 ? std::string(path.data(), static_cast<size_t>(length)) : "?";
}

/// In the calling thread's own table: the main thread's, under /proc/self, may be another's, or gone.
std::string pathOf(int descriptor) { return targetOf("/proc/thread-self/fd/" + std::to_string(descriptor)); }

/// Whether this call is the one that fails; errno is then set. `call` and `path` are for the hook, which is asked
/// first.
bool fails(int error, std::string_view call = {}, const std::function<std::string()>& path = {}) {
  if (!counting || inHook) return false;
  size_t number = 0;
  {
    const std::lock_guard held(guard);
    if (!counting) return false;
    number = ++made;
  }
  if (hook) {
    inHook = true;
    hook(call, path ? path() : std::string(), number);
    inHook = false;
  }
  const std::lock_guard held(guard);
  if (failAt == 0 || number < failAt || number - failAt >= failures) return false;
  errno = error;
  return true;
}

/// Whether a FailingLooks fails this look at `descriptor`; errno is then set.
bool lookFails(std::string_view call, int descriptor) {
  if (!looking || inLookRule) return false;
  inLookRule = true;
  FailingLooks::Rule rule;
  {
    const std::lock_guard held(guard);
    rule = lookRule;
  }
  const bool failing = rule && rule(call, pathOf(descriptor));
  inLookRule = false;
  if (failing) errno = EIO;
  return failing;
}

/// Asks the hook of a BeforeFileCalls about a call that is neither counted nor failed.
void tell(std::string_view call, const std::string& path) {
  if (!counting || inHook || !hook) return;
  size_t number = 0;
  {
    const std::lock_guard held(guard);
    if (!counting) return;
    number = made;
  }
  inHook = true;
  hook(call, path, number);
  inHook = false;
}

mode_t modeOf(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

/// The file that an open names: one named in a folder of a descriptor is in that folder, and an entry of a table of
/// descriptors in /proc, through which a file found before is opened again, is the file that it leads to.
std::string openedPath(int folder, const char* path) {
  const std::string_view name = path;
  if (name.starts_with("/proc/") && name.find("/fd/") != name.npos) return targetOf(path);
  if (folder == AT_FDCWD || name.starts_with('/')) return std::string(name);
  return pathOf(folder) + "/" + std::string(name);
}

/// Every open, however the caller named it. One with O_PATH only finds a file, and neither opens a device nor lets a
/// pipe's writer through: it is told apart.
template <class Call>
int opening(int folder, const char* path, int flags, Call call) {
  const std::string_view name = (flags & O_PATH) != 0 ? "open O_PATH" : "open";
  return fails(EIO, name, [folder, path] { return openedPath(folder, path); }) ? -1 : call();
}

}  // namespace

FileFault::FileFault(size_t failing, size_t count) {
  const std::lock_guard held(guard);
  made = 0;
  steps.clear();
  stepCalls.clear();
  failAt = failing;
  failures = count;
  counting = true;
}

FileFault::~FileFault() {
  const std::lock_guard held(guard);
  counting = false;
}

size_t FileFault::calls() const {
  const std::lock_guard held(guard);
  return made;
}

std::vector<std::string> FileFault::durableSteps() const {
  const std::lock_guard held(guard);
  return steps;
}

size_t FileFault::callsUntil(const std::string& step) const {
  const std::lock_guard held(guard);
  const auto found = std::ranges::find(steps, step);
  return found == steps.end() ? 0 : stepCalls[static_cast<size_t>(found - steps.begin())];
}

BeforeFileCalls::BeforeFileCalls(Hook before) {
  const std::lock_guard held(guard);
  made = 0;
  steps.clear();
  stepCalls.clear();
  failAt = 0;
  hook = std::move(before);
  counting = true;
}

BeforeFileCalls::~BeforeFileCalls() {
  const std::lock_guard held(guard);
  counting = false;
  hook = {};
}

size_t BeforeFileCalls::calls() const {
  const std::lock_guard held(guard);
  return made;
}

FailingLooks::FailingLooks(Rule fails) {
  const std::lock_guard held(guard);
  lookRule = std::move(fails);
  looking = true;
}

FailingLooks::~FailingLooks() {
  const std::lock_guard held(guard);
  looking = false;
  lookRule = {};
}

NoReplaceRefused::NoReplaceRefused(int error) { noReplaceRefusal = error; }
NoReplaceRefused::~NoReplaceRefused() { noReplaceRefusal = 0; }

FixedRandomBits::FixedRandomBits(uint64_t bits) {
  fixedBits = bits;
  randomFixed = true;
}
FixedRandomBits::~FixedRandomBits() { randomFixed = false; }

NothingToSynchronise::NothingToSynchronise() { unsynchronised = true; }
NothingToSynchronise::~NothingToSynchronise() { unsynchronised = false; }

}  // namespace test

using test::fails;
using test::note;
using test::original;

extern "C" {

#define HOOKED_OPEN(NAME)                                                                 \
  int NAME(const char* path, int flags, ...) {                                            \
    va_list arguments;                                                                    \
    va_start(arguments, flags);                                                           \
    const mode_t mode = test::modeOf(flags, arguments);                                   \
    va_end(arguments);                                                                    \
    static auto* const call = original<int(const char*, int, ...)>(#NAME);                \
    return test::opening(AT_FDCWD, path, flags, [&] { return call(path, flags, mode); }); \
  }
#define HOOKED_OPENAT(NAME)                                                                     \
  int NAME(int folder, const char* path, int flags, ...) {                                      \
    va_list arguments;                                                                          \
    va_start(arguments, flags);                                                                 \
    const mode_t mode = test::modeOf(flags, arguments);                                         \
    va_end(arguments);                                                                          \
    static auto* const call = original<int(int, const char*, int, ...)>(#NAME);                 \
    return test::opening(folder, path, flags, [&] { return call(folder, path, flags, mode); }); \
  }
HOOKED_OPEN(open)
HOOKED_OPEN(open64)
HOOKED_OPENAT(openat)
HOOKED_OPENAT(openat64)

ssize_t read(int descriptor, void* buffer, size_t size) {
  static auto* const call = original<decltype(read)>("read");
  return fails(EIO, "read", [descriptor] { return test::pathOf(descriptor); }) ? -1 : call(descriptor, buffer, size);
}

// What a fortified read calls.
ssize_t __read_chk(int descriptor, void* buffer, size_t size, size_t room) {  // NOLINT(bugprone-reserved-identifier)
  static auto* const call = original<ssize_t(int, void*, size_t, size_t)>("__read_chk");
  return fails(EIO, "read", [descriptor] { return test::pathOf(descriptor); }) ? -1
                                                                               : call(descriptor, buffer, size, room);
}

ssize_t write(int descriptor, const void* buffer, size_t size) {
  static auto* const call = original<decltype(write)>("write");
  return fails(ENOSPC, "write", [descriptor] { return test::pathOf(descriptor); }) ? -1
                                                                                   : call(descriptor, buffer, size);
}

int fsync(int descriptor) {
  static auto* const call = original<decltype(fsync)>("fsync");
  if (fails(EIO, "fsync", [descriptor] { return test::pathOf(descriptor); })) return -1;
  if (test::unsynchronised) {
    errno = EINVAL;
    return -1;
  }
  note("fsync " + test::pathOf(descriptor));
  return call(descriptor);
}

int rename(const char* from, const char* to) noexcept {
  static auto* const call = original<decltype(rename)>("rename");
  if (fails(EIO, "rename", [to] { return std::string(to); })) return -1;
  note(std::string("rename ") + to);
  return call(from, to);
}

int flock(int descriptor, int operation) noexcept {
  static auto* const call = original<decltype(flock)>("flock");
  return fails(ENOLCK, "flock", [descriptor] { return test::pathOf(descriptor); }) ? -1 : call(descriptor, operation);
}

int fchown(int descriptor, uid_t owner, gid_t group) noexcept {
  static auto* const call = original<decltype(fchown)>("fchown");
  return fails(EIO, "fchown", [descriptor] { return test::pathOf(descriptor); }) ? -1 : call(descriptor, owner, group);
}

int fchmod(int descriptor, mode_t mode) noexcept {
  static auto* const call = original<decltype(fchmod)>("fchmod");
  return fails(EIO, "fchmod", [descriptor] { return test::pathOf(descriptor); }) ? -1 : call(descriptor, mode);
}

// Only told: a sweep that fails each counted call in turn stays as it was.
int unlink(const char* path) noexcept {
  static auto* const call = original<decltype(unlink)>("unlink");
  test::tell("unlink", path);
  return call(path);
}

int fstat(int descriptor, struct stat* status) noexcept {
  static auto* const call = original<decltype(fstat)>("fstat");
  return test::lookFails("fstat", descriptor) ? -1 : call(descriptor, status);
}

int fstat64(int descriptor, struct stat64* status) noexcept {
  static auto* const call = original<decltype(fstat64)>("fstat64");
  return test::lookFails("fstat", descriptor) ? -1 : call(descriptor, status);
}

ssize_t fgetxattr(int descriptor, const char* name, void* value, size_t size) noexcept {
  static auto* const call = original<decltype(fgetxattr)>("fgetxattr");
  return test::lookFails("fgetxattr", descriptor) ? -1 : call(descriptor, name, value, size);
}

int fremovexattr(int descriptor, const char* name) noexcept {
  static auto* const call = original<decltype(fremovexattr)>("fremovexattr");
  return test::lookFails("fremovexattr", descriptor) ? -1 : call(descriptor, name);
}

// Only told, as unlink is: a second look at a name, which may find what another has put there since the first.
int stat(const char* path, struct stat* status) noexcept {
  static auto* const call = original<decltype(stat)>("stat");
  test::tell("stat", path);
  return call(path, status);
}

// Only told, as an unlink: the libraries move a name aside only to remove it or to put it back, and the hook sees the
// name it moves to.
int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept {
  static auto* const call = original<decltype(renameat2)>("renameat2");
  test::tell("rename", to);
  if (const int refusal = test::noReplaceRefusal; refusal != 0 && (flags & RENAME_NOREPLACE) != 0) {
    errno = refusal;
    return -1;
  }
  return call(fromFolder, from, toFolder, to, flags);
}

// Only told: a second name that puts a file back where a rename could only replace what took its name.
int link(const char* from, const char* to) noexcept {
  static auto* const call = original<decltype(link)>("link");
  test::tell("link", to);
  return call(from, to);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
  static auto* const call = original<decltype(linkat)>("linkat");
  test::tell("link", test::openedPath(toFolder, to));
  return call(fromFolder, from, toFolder, to, flags);
}

// As a file system without extended attributes refuses them.
int fsetxattr(int descriptor, const char* name, const void* value, size_t size, int flags) noexcept {
  static auto* const call = original<decltype(fsetxattr)>("fsetxattr");
  return fails(EOPNOTSUPP, "fsetxattr", [descriptor] { return test::pathOf(descriptor); })
             ? -1
             : call(descriptor, name, value, size, flags);
}

ssize_t getrandom(void* buffer, size_t size, unsigned int flags) {
  static auto* const call = original<decltype(getrandom)>("getrandom");
  if (!test::randomFixed) return call(buffer, size, flags);
  const uint64_t bits = test::fixedBits;
  auto* bytes = static_cast<unsigned char*>(buffer);
  for (size_t at = 0; at < size; ++at) bytes[at] = static_cast<unsigned char>(bits >> (8 * (at % sizeof bits)));
  return static_cast<ssize_t>(size);
}
}

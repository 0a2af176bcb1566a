#include "harness/fuzzer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "harness/host.h"

namespace fuzz {
namespace {

void writeSeeds(const std::string& folder) {
  size_t number = 0;
  for (const Data& input : seeds()) writeFile(folder + "/" + std::to_string(number++), input);
}

/// The libraries keep a few for good, so only a leak that repeats is found.
bool descriptorsPileUp() {
  constexpr int kMoreThanAnyInputNeeds = 100;
  return fcntl(kMoreThanAnyInputNeeds, F_GETFD) != -1;
}

}  // namespace

void require(bool condition, const char* promise) {
  if (condition) return;
  std::fprintf(stderr, "ERROR: it does not hold that %s\n", promise);
  std::abort();
}

}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int* count, char*** arguments) {
  // The fuzzers overwrite files under /etc.
  if (access("/etc/simhost", F_OK) != 0) {
    std::fputs("This program runs only on the simulated host: use scripts/fuzz.\n", stderr);
    std::exit(EXIT_FAILURE);
  }
  fuzz::prepareHost();

  // libFuzzer passes over options with two dashes.
  constexpr std::string_view kSeedOption = "--write-seeds=";
  for (const std::string_view argument : std::span(*arguments, *count)) {
    if (argument.starts_with(kSeedOption)) fuzz::writeSeeds(std::string(argument.substr(kSeedOption.size())));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run(fuzz::Input({data, size}));
  fuzz::require(!fuzz::descriptorsPileUp(), "every descriptor is closed");
  return 0;
}

// A small quarantine, and memory that is kept, spare most page faults. The watch on memory is AddressSanitizer's, as
// libFuzzer's own would spin with the pauses cut out.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=4:allocator_release_to_os_interval_ms=-1:malloc_context_size=8:hard_rss_limit_mb=2048";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

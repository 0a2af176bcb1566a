// Gives every LRM_ entry point of the shared library as it ships its first call, with arguments made from its
// declared types. What a working call answers is for the tests of its topic.
#include <hbarm/hbarm.h>
#include <sys/mman.h>

#include <cstdlib>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "support/host_test.h"

namespace test {
namespace {

/// Every name is the port's. Every number, and the first word of every buffer, is `number`: lists and sizes keep
/// their room there.
class Arguments {
 public:
  Arguments(HBA_NAME port, uint32_t number) : port_(port), number_(number) {}

  template <typename Result, typename... Parameter>
  void passTo(Result (*entryPoint)(Parameter...)) {
    [[maybe_unused]] const Result result = entryPoint(make<Parameter>()...);
    if constexpr (std::is_same_v<Result, RM_STATUS>) status = result;
  }

  RM_STATUS status = 0;

 private:
  /// Holds 0x1001 entries of any list. Mapped, so that only the pages that a call touches cost anything.
  static constexpr size_t kBufferSize = 32 << 20;

  struct Unmap {
    void operator()(void* buffer) const { munmap(buffer, kBufferSize); }
  };

  template <typename Parameter>
  Parameter make() {
    if constexpr (std::is_same_v<Parameter, HBA_NAME>) {
      return port_;
    } else if constexpr (std::is_same_v<Parameter, const RM_DIAG_LB_PARAMS*>) {
      auto* request = static_cast<RM_DIAG_LB_PARAMS*>(newBuffer());
      request->handle = make<uint32_t*>();
      return request;
    } else if constexpr (std::is_pointer_v<Parameter>) {
      return static_cast<Parameter>(newBuffer());
    } else {
      return static_cast<Parameter>(number_);
    }
  }

  void* newBuffer() {
    void* buffer = mmap(nullptr, kBufferSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<uint32_t*>(buffer) = number_;
    return buffers_.emplace_back(buffer).get();
  }

  HBA_NAME port_;
  uint32_t number_;
  std::vector<std::unique_ptr<void, Unmap>> buffers_;
};

struct EntryPoint {
  const char* name;
  void (*call)(Arguments&);
};

// Generated from libhbarm/exports.txt, so that no entry point can be left out.
constexpr EntryPoint kEntryPoints[] = {
#define ENTRY_POINT(name) {#name, [](Arguments& arguments) { arguments.passTo(name); }},
#include "entry_points.inc"
#undef ENTRY_POINT
};

class FirstCall : public HostTest, public testing::WithParamInterface<std::tuple<uint32_t, uint32_t>> {
 protected:
  void SetUp() override { ASSERT_EQ(LRM_InitLib(), 0u); }
  void TearDown() override { LRM_ExitLib(); }

  Arguments forThisCase() {
    const auto [instance, number] = GetParam();
    return {nameOf(port(instance)), number};
  }

  [[noreturn]] void callAndExit(const EntryPoint& entryPoint) {
    Arguments arguments = forThisCase();
    entryPoint.call(arguments);
    LRM_ExitLib();
    std::_Exit(kCameBack);
  }

  static constexpr int kCameBack = 42;
};

// A process for each call: it meets the library and the adapters untouched, and a crash is reported by name.
TEST_P(FirstCall, ComesBackFromEveryEntryPoint) {
  for (const EntryPoint& entryPoint : kEntryPoints) {
    EXPECT_EXIT(callAndExit(entryPoint), testing::ExitedWithCode(kCameBack), "") << entryPoint.name;
  }
}

TEST_P(FirstCall, NeverPretendsToServeIscsiOrNvme) {
  const auto unserved = testing::Matches(testing::AllOf(
      ContainsRegex("iSCSI_|Ini_|Ping|QoS|Nvme|Namespace|FCTargetPorts"), Not(HasSubstr("BootSession"))));
  for (const EntryPoint& entryPoint : kEntryPoints) {
    if (!unserved(entryPoint.name)) continue;
    Arguments arguments = forThisCase();
    entryPoint.call(arguments);
    EXPECT_EQ(arguments.status, 2u) << entryPoint.name;
  }
}

// 0x1001 is room enough for most answers, and 1 where only a byte of it is taken.
INSTANTIATE_TEST_SUITE_P(EachAdapter, FirstCall,
                         testing::Combine(testing::Values(kUlmar, kBrevik, kFennix), testing::Values(0u, 0x1001u)));

}  // namespace
}  // namespace test

// Gives every LRM_ entry point of the shared library as it ships its first call, with arguments made from its
// declared types. What the calls answer is for the tests of their topics; here they only have to come back.
#include <hbarm/hbarm.h>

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
    entryPoint(make<Parameter>()...);
  }

 private:
  struct Free {
    void operator()(void* buffer) const { std::free(buffer); }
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
    constexpr size_t kLargestEntry = 4096;
    constexpr size_t kLargestRecord = 1 << 20;
    void* buffer = std::calloc(1, kLargestRecord + number_ * kLargestEntry);
    *static_cast<uint32_t*>(buffer) = number_;
    return buffers_.emplace_back(buffer).get();
  }

  HBA_NAME port_;
  uint32_t number_;
  std::vector<std::unique_ptr<void, Free>> buffers_;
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

  [[noreturn]] void callAndExit(const EntryPoint& entryPoint) {
    const auto [instance, number] = GetParam();
    Arguments arguments(nameOf(port(instance)), number);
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

// 0x1001 is room enough for most answers, and 1 where only a byte of it is taken.
INSTANTIATE_TEST_SUITE_P(EachAdapter, FirstCall,
                         testing::Combine(testing::Values(kUlmar, kBrevik, kFennix), testing::Values(0u, 0x1001u)));

}  // namespace
}  // namespace test

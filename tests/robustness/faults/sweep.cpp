#include "sweep.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <hbarm/library.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <filesystem>

#include "base/file.h"
#include "config/wwn/manager.h"
#include "diag/queue/manager.h"
#include "hardware_state.h"
#include "runtime/files/flocks.h"
#include "sim/driver/callback_table.h"
#include "sim/firmware/flash/load_lists.h"
#include "sim/hbaapi/vendor_library.h"
#include "sim/kettor/asic.h"
#include "sim/zari/provider.h"
#include "support/host_files.h"
#include "support/test_time.h"

namespace test {
namespace {

namespace zari = sim::zari;

/// Which calls of a run fail, counted from 0.
struct Plan {
  size_t first = sim::kAlways;
  bool onward = false;
};

std::string kindOf(uint64_t callback, const sim::Request& request) {
  constexpr uint64_t kMailbox = 118;
  constexpr uint8_t kSliConfig = 0x9B;
  if (callback != kMailbox) return "callback " + std::to_string(callback);
  const sim::Memory image = request.buffers[1];
  return image.u8(1) == kSliConfig ? "SLI_CONFIG " + zari::hex(image.u8(24)) : "mailbox " + zari::hex(image.u8(1));
}

/// Stands in the way of every call while it lives, and notes of which kind each is.
class Saboteur {
 public:
  Saboteur(const Hardware& hardware, Plan plan) : plan_(plan) {
    const auto lock = sim::host().lock();
    hardware.converged ? watchProvider() : watchDriver();
  }
  Saboteur(const Saboteur&) = delete;
  Saboteur& operator=(const Saboteur&) = delete;

  ~Saboteur() {
    const auto lock = sim::host().lock();
    sim::driver().clearFaults();
    zari::provider().clearFaults();
    sim::vendorLibrary().failsWhen = nullptr;
    for (sim::Adapter& adapter : sim::host().adapters) adapter.part<sim::Kettor>().losesWhen = nullptr;
  }

  std::vector<std::string> calls() const {
    const auto lock = sim::host().lock();
    return calls_;
  }

 private:
  bool strikes(std::string kind) {
    const size_t number = calls_.size();
    calls_.push_back(std::move(kind));
    return plan_.onward ? number >= plan_.first : number == plan_.first;
  }

  /// The HBA API and the ASIC are reached through the driver too. A single call is refused by the driver; a driver that
  /// has gone for good is not reached at all, and leaves the request as it was.
  void watchDriver() {
    for (const auto& shape : sim::callbackTable()) {
      const auto when = [this, id = shape.id](const sim::Request& request) { return strikes(kindOf(id, request)); };
      sim::driver().fail({.callback = shape.id, .platformResult = plan_.onward ? EIO : 0, .when = when});
    }
    sim::vendorLibrary().failsWhen = [this](const std::string& entryPoint) {
      const bool hasResult = entryPoint != "HBA_CloseAdapter" && entryPoint != "HBA_RefreshInformation";
      return hasResult && strikes(entryPoint);
    };
    for (sim::Adapter& adapter : sim::host().adapters) {
      adapter.part<sim::Kettor>().losesWhen = [this](uint32_t code) { return strikes("Kettor " + zari::hex(code)); };
    }
  }

  /// Writes and actions are told apart by their names; a look-up or a read is much like any other.
  void watchProvider() {
    zari::provider().fail({.when = [this](zari::Operation operation, std::string_view name) {
      const bool changes = operation == zari::Operation::Write || operation == zari::Operation::Action;
      return strikes(changes ? std::string(name) : "operation " + std::to_string(static_cast<int>(operation)));
    }});
  }

  Plan plan_;
  std::vector<std::string> calls_;
};

/// Of the calls of one kind the first two and the last are taken, and of those between the 4th, 16th, 64th, ...
std::vector<size_t> sample(const std::vector<std::string>& calls) {
  std::map<std::string, size_t> total, seen;
  for (const std::string& kind : calls) ++total[kind];
  std::vector<size_t> chosen;
  for (size_t number = 0; number < calls.size(); ++number) {
    const size_t ordinal = ++seen[calls[number]];
    const bool powerOfFour = std::has_single_bit(ordinal) && std::countr_zero(ordinal) % 2 == 0;
    if (ordinal == 2 || powerOfFour || ordinal == total[calls[number]]) chosen.push_back(number);
  }
  return chosen;
}

/// The two managers keep what they have learnt of the ports for the life of a process.
template <class Manager>
void renew(Manager& manager) {
  std::destroy_at(&manager);
  std::construct_at(&manager);
}

void stopLibrary() {
  LRM_ExitLib();
  renew(hbarm::gMainDiagnostic);
  renew(hbarm::gMainWWNMgmt);
}

void startAfresh(const Operation& operation) {
  stopLibrary();
  std::filesystem::remove("/etc/cim/vorkad/RMRepository/wwnmgmt.dat");
  freezeClock(1'700'000'000);
  sim::host().removeAdapters();
  zari::provider().forgetCalls();
  zari::provider().root.children.remove_if([](const zari::Node& node) { return node.type == zari::NodeType::Object; });
  operation.hardware.build();
  // A load list takes its versions from the running firmware when it is first used.
  for (sim::Port* port : sim::host().ports()) {
    if (!port->isSli4()) port->part<sim::LoadLists>();
  }
  ASSERT_EQ(LRM_InitLib(), 0u);
  if (operation.prepare) operation.prepare();
}

/// A lock's mutex is held for as long as its file, so the files tell of both.
bool locksAreFree() {
  const std::string folder = "/etc/cim/vorkad/misc/";
  return std::ranges::all_of(filesIn(folder), [&](const std::string& name) {
    const hlk::Descriptor file(open((folder + name).c_str(), O_RDONLY));
    return hbarm::lockWholeFile(file.get(), hbarm::Wait::NotAtAll);
  });
}

size_t openDescriptors() { return filesIn("/proc/self/fd").size(); }

/// How a call without a fault ended.
struct Outcome {
  RM_STATUS status = RM_STATUS_OK;
  Answer answer;
  State state;
};

Outcome outcomeOf(const Operation& operation) {
  Outcome outcome;
  outcome.status = operation.run(outcome.answer);
  outcome.state = hardwareState();
  return outcome;
}

/// The names of the pieces that differ and are not excused.
std::string differences(const State& state, const State& wanted, const Pieces& excused) {
  State different;
  std::ranges::set_symmetric_difference(state, wanted, std::inserter(different, different.end()));
  std::string names;
  for (const auto& piece : different) {
    const auto covers = [&](const std::string& part) { return piece.first.find(part) != std::string::npos; };
    if (std::ranges::none_of(excused, covers)) names += piece.first + "; ";
  }
  return names;
}

class Sweep {
 public:
  explicit Sweep(const Operation& operation) : operation_(operation), expected_(operation.expected) {
    expected_.ignored.insert(expected_.ignored.end(), expected_.lasting.begin(), expected_.lasting.end());
  }

  /// Returns the calls that the operation makes.
  std::vector<std::string> runWithoutFault() {
    startAfresh(operation_);
    const State before = hardwareState();
    std::vector<std::string> calls;
    {
      const Saboteur watcher(operation_.hardware, {});
      first_ = outcomeOf(operation_);
      expectNothingKept();
      calls = watcher.calls();
    }
    EXPECT_EQ(first_.status, 0u);
    EXPECT_TRUE(first_.state != before || !first_.answer.empty()) << "It has no effect that could be checked.";
    descriptors_ = openDescriptors();
    repeated_ = outcomeOf(operation_);
    return calls;
  }

  void runWith(Plan plan) {
    startAfresh(operation_);
    const RM_STATUS status = [&] {
      const Saboteur saboteur(operation_.hardware, plan);
      Answer unreliable;
      return operation_.run(unreliable);
    }();
    SCOPED_TRACE("status " + std::to_string(status));
    ASSERT_NO_FATAL_FAILURE(expectNothingKept());
    EXPECT_TRUE(!operation_.invariant || operation_.invariant());
    if (status == RM_STATUS_OK) {
      EXPECT_EQ(differences(hardwareState(), first_.state, expected_.ignored), "") << "after a success";
    }
    expectNextCallToWork();
  }

 private:
  /// A worker may still be on its way out when its result can be read.
  void expectNothingKept() const {
    ASSERT_TRUE(eventually(locksAreFree));
    ASSERT_TRUE(eventually([] { return sim::vendorLibrary().openHandles() == 0; }));
    ASSERT_TRUE(eventually([this] { return openDescriptors() <= descriptors_; }));
    ASSERT_LE(sim::driver().openHandles(), 1u);
  }

  /// It may find the change made or not, and so end as a first call does or as a repeated one.
  void expectNextCallToWork() const {
    if (expected_.untilRestart) {
      stopLibrary();
      ASSERT_EQ(LRM_InitLib(), 0u);
    }
    const Outcome next = outcomeOf(operation_);
    const auto departureFrom = [&](const Outcome& wanted) {
      return (next.status != wanted.status ? "status " + std::to_string(next.status) + "; " : "") +
             (next.answer != wanted.answer ? "the answer; " : "") +
             differences(next.state, wanted.state, expected_.lasting);
    };
    if (departureFrom(first_).empty()) return;
    EXPECT_EQ(departureFrom(repeated_), "") << "after the next call";
  }

  const Operation& operation_;
  Expected expected_;
  Outcome first_;
  Outcome repeated_;
  size_t descriptors_ = sim::kAlways;
};

}  // namespace

void sweep(const Operation& operation) {
  sim::driver().recording = false;
  // Retries wait for nothing, but their time-outs still run out.
  shortenPausesBy(100'000'000);
  letPausesMoveTheClock();

  Sweep sweep(operation);
  const std::vector<std::string> calls = sweep.runWithoutFault();
  ASSERT_FALSE(calls.empty() || testing::Test::HasFailure());
  const std::vector<size_t> chosen = sample(calls);
  for (const size_t number : chosen) {
    for (const bool onward : {false, true}) {
      SCOPED_TRACE(testing::Message() << "call " << number << " (" << calls[number] << ") fails"
                                      << (onward ? ", and all after it" : " once"));
      ASSERT_NO_FATAL_FAILURE(sweep.runWith({number, onward}));
    }
  }
  LRM_ExitLib();
  std::printf("\n%zu of %zu calls were made to fail.\n", chosen.size(), calls.size());
}

}  // namespace test

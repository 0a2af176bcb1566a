/*
 * Compares the time a request takes with the time its driver traffic alone would take. A Recording
 * runs the request once with the driver noting its calls, and can then replay them through a
 * management handle of its own. compareWithFloor alternates timed runs with timed replays, so that
 * both medians come from the same stretch of time, and hands their ratio to report. A replay needs
 * prepare and rewind before it, both off the clock.
 */
#include "bench/floor.h"

#include <array>

#include "sim/driver/callback_table.h"
#include "sim/hbaapi/vendor_library.h"

namespace bench {
namespace {

MgmtHandle registerWithDriver() {
  std::vector<MgmtCallbackInfo> callbacks;
  for (const sim::CallbackShape& shape : sim::callbackTable()) {
    MgmtCallbackInfo& info =
        callbacks.emplace_back(MgmtCallbackInfo{.location = kMgmtServedByKernel, .synchronous = 1, .id = shape.id});
    const auto add = [&](sim::ParameterShape parameter) {
      info.parameterSizes[info.parameterCount] = parameter.size;
      info.parameterDirections[info.parameterCount++] = MgmtDirection{parameter.direction};
    };
    // The header goes first and counts as a parameter, so a shape with two parameters ends with a
    // parameterCount of 3.
    add(sim::kHeaderShape);
    std::ranges::for_each(shape.parameters, add);
  }
  // Points into the vector's storage, so it can only be built once the last callback has been
  // added.
  const MgmtSignature signature{0x02000104, "tmfc-mgmt", "CRV", static_cast<uint32_t>(callbacks.size()),
                                callbacks.data()};
  MgmtHandle handle = nullptr;
  require(vmk_MgmtUserInit(&signature, 0, &handle) == 0, "Registering for the replay");
  return handle;
}

class Recording {
 public:
  explicit Recording(const Request& request) {
    sim::Driver& driver = sim::driver();
    request.prepare();
    // Read after prepare, so that whatever prepare asks of the vendor library is not charged to
    // the request.
    const size_t vendorCallsBefore = sim::vendorLibrary().requests;
    driver.recording = true;
    require(request.run(), request.name.c_str());
    driver.recording = false;

    vendorCalls_ = sim::vendorLibrary().requests - vendorCallsBefore;
    sent_ = driver.calls();
    driver.forgetCalls();
    for (sim::Call& call : sent_) {
      const auto& shapes = sim::shapeOf(call.id)->parameters;
      // A replay hands over bare pointers with no lengths, so each buffer must have the full size
      // that was registered for it.
      for (size_t i = 0; i < shapes.size(); ++i) call.buffers[i].resize(shapes[i].size);
    }
  }

  size_t size() const { return sent_.size() + vendorCalls_; }

  /// The driver answers in place, so each replay gets fresh copies, made off the clock.
  void rewind() { working_ = sent_; }

  void replay() {
    // Registered at the first replay and then shared by all recordings.
    static const MgmtHandle handle = registerWithDriver();
    for (sim::Call& call : working_) {
      // One slot fewer than the maximum, as the header takes a place. Unused slots stay null: with
      // two buffers the count passed is 3 and buffers[2] is null.
      std::array<void*, kMgmtMaxParameters - 1> buffers{};
      std::ranges::transform(call.buffers, buffers.begin(), [](sim::Data& buffer) { return buffer.data(); });
      vmk_MgmtUserCallbackInvokeInt(handle, 0, call.id, static_cast<uint32_t>(1 + call.buffers.size()),
                                    call.header.data(), buffers[0], buffers[1], buffers[2]);
    }
    // The vendor library asks the same driver by a way of its own, which cannot be replayed; its time can.
    for (size_t i = 0; i < vendorCalls_; ++i) sim::driver().spendLatency();
  }

 private:
  std::vector<sim::Call> sent_;
  std::vector<sim::Call> working_;
  size_t vendorCalls_;
};

}  // namespace

void compareWithFloor(benchmark::State& state, const Request& request) {
  // The first request about a port fills its caches, and is not the one to record.
  request.prepare();
  require(request.run(), request.name.c_str());
  Recording recording(request);

  std::vector<double> times;
  std::vector<double> floors;
  for (auto _ : state) {
    request.prepare();
    times.push_back(secondsOf([&] { require(request.run(), request.name.c_str()); }));
    // Only the request's own time goes to the benchmark library; the floor's is kept for the
    // ratio.
    state.SetIterationTime(times.back());

    request.prepare();
    recording.rewind();
    floors.push_back(secondsOf([&] {
      recording.replay();
      request.fileWork();
    }));
  }

  const double floor = median(floors);
  // With medians of 1.08 ms and 1.00 ms the ratio is 1.08, which meets a mostRatio of 1.10.
  const double ratio = median(times) / floor;
  state.counters["ratio"] = ratio;
  report(request.name, text("%.2f x the floor", request.mostRatio),
         text("%.2f x (floor %.0f us, %zu driver calls)", ratio, floor * 1e6, recording.size()),
         ratio <= request.mostRatio);
}

}  // namespace bench

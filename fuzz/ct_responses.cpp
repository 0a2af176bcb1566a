// What a switch answers to Common Transport requests, and the trace-route request that another port may send.
// Input: logging, the frame.
#include <hbarm/diagnostics.h>
#include <hbarm/priorities.h>
#include <hlk/pass_through.h>
#include <hlk/status.h>

#include "api/fabric/fabric_queries.h"
#include "harness/host.h"
#include "harness/results.h"
#include "sim/host.h"
#include "sim/traffic/frames.h"

namespace fuzz {
namespace {

constexpr uint32_t kToken = 7;

Data frame;

Data requestFor(uint16_t command) {
  Data request(68);
  const sim::Memory frame(request);
  frame.setBe16(8, command);
  frame.setBe32(16, 1);
  frame.setBe32(20, 0x00020008);
  frame.setWwn(24, sim::host().portAt(kBoard)->wwpn);
  frame.setBe32(32, 0x00020008);
  frame.setWwn(36, sim::host().fabric.remotePorts.front().wwpn);
  frame.setBe32(44, kToken);
  return request;
}

}  // namespace

void run(Input input) {
  chooseLogging(input);
  plugIn(sim::brevikG6());
  frame = input.rest();

  hbarm::GetFabricObject(portName(), Out());
  hbarm::FCTraceRoute(portName(), targetName(), kToken, Out());

  uint32_t matched = 0;
  const RM_FTR_CONTEXT context{kToken, &matched};
  FTR_CTCallback(kBoard, 0, frame.data(), frame.size(), 0, &context);
}

std::vector<Data> seeds() {
  constexpr uint16_t kGetFabricObject = 0x0103;
  constexpr uint16_t kTraceRoute = 0x0400;
  sim::Port& port = plugIn(sim::brevikG6());
  std::vector<Data> all;
  for (const uint16_t command : {kGetFabricObject, kTraceRoute}) {
    Data request = requestFor(command);
    all.push_back(seed({kVerbose}, request));
    all.push_back(seed({kQuiet}, *sim::exchangeCt(port, sim::kManagementServer, request)));
    all.push_back(seed({kQuiet}, sim::ctReject(request, 9)));
  }
  return all;
}

}  // namespace fuzz

// These two take the place of libhlk's, whose buffers of 240 KB would cost a hundred times the parsing. The fuzzer of
// the driver's replies covers those.

uint32_t SendCTPassThru(uint32_t /*board*/, const void* /*request*/, uint32_t /*requestLength*/, void* response,
                        uint32_t* responseLength) {
  if (fuzz::frame.size() > *responseLength) return HLK_ERROR;
  std::copy(fuzz::frame.begin(), fuzz::frame.end(), static_cast<uint8_t*>(response));
  *responseLength = fuzz::frame.size();
  return HLK_OK;
}

uint32_t SendMgmtResponse(uint32_t /*board*/, const void* /*data*/, uint32_t /*length*/, uint32_t /*tag*/) {
  return HLK_OK;
}

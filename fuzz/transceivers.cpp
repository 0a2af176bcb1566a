// The pages of SFP and QSFP modules.
// Input: logging, the adapter, page A0, page A2.
#include <hbarm/config_regions.h>
#include <hbarm/inspection.h>
#include <hbarm/transceiver.h>

#include "diag/procedures/approved_transceivers.h"
#include "harness/host.h"
#include "harness/results.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/link/modules.h"
#include "sim/kettor/asic.h"
#include "support/firmware_images.h"

namespace fuzz {
namespace {

constexpr uint32_t kPageA0 = 0xA0;
constexpr uint32_t kPageA2 = 0xA2;

auto& pagesOf(sim::Adapter& adapter) { return adapter.part<sim::Transceivers>().pages[0]; }

}  // namespace

void run(Input input) {
  chooseLogging(input);
  sim::Adapter& adapter = plugIn(input.oneOf(adapterModels())).adapter;
  adapter.part<sim::Kettor>().transceiverPages = Input(input).padded(2 * RM_SFF_PAGE_SIZE);
  pagesOf(adapter).clear();
  for (const uint32_t page : {kPageA0, kPageA2}) {
    if (!input.empty()) pagesOf(adapter)[page] = input.padded(RM_SFF_PAGE_SIZE);
  }

  RM_SFF_DATA data{};
  if (LRM_GetSffData(portName(), &data, Count(sizeof data)) == RM_STATUS_OK) hbarm::isApprovedForDPort(data);
  CRM_GetTrunkedSffData(portName(), 0, Out(), Count(sizeof data));
  BFS_SecretCommandDump(kBoard, RM_DUMP_TYPE_TRANSCEIVER, 0, 0);
}

std::vector<Data> seeds() {
  std::vector<Data> all;
  sim::Adapter& adapter = plugIn(sim::fennix()).adapter;
  for (const auto plug : {sim::plugSfp, sim::plugQsfp}) {
    plug(adapter, 0, {});
    const Data pages = test::joined({pagesOf(adapter)[kPageA0], pagesOf(adapter)[kPageA2]});
    for (size_t model = 0; model < adapterModels().size(); ++model) all.push_back(seed({kQuiet, model}, pages));
  }
  return all;
}

}  // namespace fuzz

/*
 * Finds the boards by asking the driver about each of its instances in turn, and numbers those it
 * accepts from 0 without gaps. These numbers index the tables that the rest of the library uses.
 * Registration with the driver comes first, and where it fails no board is reported. Each run
 * clears the statistics baselines and refresh values, since a number may now stand for another
 * instance.
 */
#include <hlk/discovery.h>

#include <algorithm>

#include "boards.h"
#include "transport/driver_call.h"
#include "transport/registration.h"

namespace hlk {

uint32_t tmfc_brdCnt;
PerBoard<int32_t> hlk_state;
PerBoard<HBA_PORTSTATISTICS> hlk_rststatistics;
PerBoard<uint32_t> hlk_refresh_timer;

namespace {

PerBoard<uint32_t> hlk_brdno;

constexpr uint32_t kDriverInstances = 32;
constexpr uint8_t kBoardInfoKind = 10;

// These FCoE functions are managed with the rest of their converged adapter, not as boards.
constexpr std::array<uint32_t, 3> kConvergedFcoeDevices{0x0714, 0x0724, 0x072C};

struct HLK_PACKED DiscoveryReply {
  uint32_t pciId;
  uint32_t pciBus;
  uint32_t pciSlot;
  uint32_t driverInstance;
  uint32_t flags;
  int32_t state;
  uint64_t driverWords[7];
  uint8_t pciFunction;
};
// Six 4-byte fields, seven 8-byte words and one byte; unpacked, the size would be rounded up to
// 88.
static_assert(sizeof(DiscoveryReply) == 81);

// The device number is the upper half of pciId: 0x07140000 gives 0x0714, which is left out.
bool isBoard(const DiscoveryReply& reply) { return std::ranges::count(kConvergedFcoeDevices, reply.pciId >> 16) == 0; }

template <class BoardRecord>
void store(const DiscoveryReply& reply, BoardRecord& record) {
  record.pciId = reply.pciId;
  record.pciBus = reply.pciBus;
  record.pciSlot = reply.pciSlot;
  record.driverInstance = static_cast<decltype(record.driverInstance)>(reply.driverInstance);
  record.flags = reply.flags;
  record.state = reply.state;
  std::memcpy(record.driverWords, reply.driverWords, sizeof record.driverWords);
  // Only HLK_BRD_INFO gets these two fields, and the other record type need not have them.
  if constexpr (std::is_same_v<BoardRecord, HLK_BRD_INFO>) {
    record.pciFunction = reply.pciFunction;
    record.recordKind = kBoardInfoKind;
  }
}

bool registerWithDriver() {
  OpenLogger();
  return hlk_mgmt_init() == 0;
}

template <class BoardRecord>
uint32_t discover(BoardRecord* records, uint32_t capacity, Site site = Site()) {
  hlk_rststatistics = {};
  hlk_refresh_timer = {};

  uint32_t count = 0;
  for (uint32_t instance = 0; instance < kDriverInstances; ++instance) {
    DiscoveryReply reply{};
    DriverCall call(count, TMFC_MGMT_INITBRDS, site);
    call.header.instance = instance;
    call.expectFailure();
    // An instance without a board fails the call, which is expected, and uses up no number: boards
    // at instances 0 and 3 become 0 and 1.
    if (!call.invoke(reply) || !isBoard(reply)) continue;

    hlk_brdno[count] = instance;
    // Boards beyond the caller's room are still counted: with 5 boards and room for 3, three
    // records are filled and 5 is returned.
    if (count < capacity) {
      hlk_state[count] = reply.state < 0 ? DDI_OFFDI : DDI_ONDI;
      store(reply, records[count]);
    }
    ++count;
  }
  tmfc_brdCnt = count;
  return count;
}

}  // namespace
}  // namespace hlk

using namespace hlk;

uint32_t InitDiagEnv(HLK_DIAG_ENV* records) { return registerWithDriver() ? discover(records, HLK_MAX_BOARDS) : 0; }

uint32_t HLK_InitDiagEnv(HLK_BRD_INFO* records, uint32_t capacity) {
  if (!registerWithDriver()) return 0;
  // Numbers that this run gives to no board then read as HLK_NO_INSTANCE in getDrvBrdNum.
  hlk_brdno.fill(HLK_NO_INSTANCE);
  return discover(records, capacity);
}

uint32_t getDrvBrdNum(uint32_t board) { return isBoardNumber(board) ? hlk_brdno[board] : HLK_NO_INSTANCE; }

/*
 * Reports what the driver says of itself and of a board, and reads and sets its configuration.
 * HLK_GetDrvInfo merges the driver's own reply with the adapter and port attributes; get_sli_mode
 * and support_persist_link_disable each pick one field out of that. The two require functions
 * build on get_sli_mode and let a caller turn away boards of the wrong SLI level. Whole tables go
 * through readTable.
 */
#include "driver_info.h"

#include <hlk/attributes.h>
#include <unistd.h>

#include "base/status_map.h"
#include "transport/driver_call.h"

namespace hlk {
namespace {

constexpr uint8_t kDriverType = 21;
constexpr uint8_t kInterfaceVersion[3] = {4, 0, 1};

struct DriverReply {
  uint64_t firstWords[2];
  uint8_t unused0[48];
  uint64_t thirdWord;
  uint8_t unused1[24];
  uint32_t sliLevel;
  uint32_t unused2;
  uint64_t features;
  uint32_t adapterType;
  uint32_t unused3;
};
// Every field falls on its natural alignment here, so the struct needs no packing; the unused
// members hold the places of the bytes between.
static_assert(sizeof(DriverReply) == 120 && offsetof(DriverReply, thirdWord) == 64 &&
              offsetof(DriverReply, sliLevel) == 96 && offsetof(DriverReply, adapterType) == 112);

DriverCall driverInfoCall(uint32_t board, Site site = Site()) {
  DriverCall call(board, TMFC_MGMT_GET_TMFCHLK_INFO, site);
  call.header.length = sizeof(DriverReply);
  return call;
}

void describe(HLK_DRV_INFO& info, const DriverReply& driver, const HBA_ADAPTERATTRIBUTES& adapter,
              const HBA_PORTATTRIBUTES& port) {
  info.driverType = kDriverType;
  copyBytes(info.interfaceVersion, kInterfaceVersion);
  copyBytes(mutableBytesOf(info.driverVersion), bytesOf(adapter.DriverVersion));
  copyBytes(mutableBytesOf(info.driverName), bytesOf(adapter.DriverName));
  info.driverWords[0] = driver.firstWords[0];
  info.driverWords[1] = driver.firstWords[1];
  info.driverWords[2] = driver.thirdWord;
  std::ranges::fill(info.reserved0, 0);
  info.portId = port.PortFcId;
  info.wwpn = port.PortWWN;
  info.wwnn = port.NodeWWN;
  gethostname(info.hostName, sizeof info.hostName);
  // gethostname may leave a name that it had to cut short without its terminator.
  info.hostName[sizeof info.hostName - 1] = '\0';
  info.reserved1 = 0;
  info.sliMode = driver.sliLevel;
  info.featureList = driver.features;
}

/// Reads a table of the driver's into the caller's `capacity` rows and returns the number of rows: 0 on failure.
template <class Row>
uint32_t readTable(uint32_t board, Callback callback, Row* rows, size_t capacity, Site site = Site()) {
  // All rows are cleared before the driver is asked, so after a failure or a short reply the rows
  // that were not filled are zeros.
  const MutableBytes table = mutableBytesAt(rows, capacity * sizeof(Row));
  std::ranges::fill(table, 0);
  Buffer reply(table.size());
  DriverCall call(board, callback, site);
  call.header.length = static_cast<uint32_t>(table.size());
  if (!reply || !call.invoke(reply)) return 0;

  // Only whole rows count, and no more than the caller has: a reply of 100 bytes with rows of 32
  // gives 3, and the last 4 bytes are dropped.
  const size_t count = std::min(call.header.replyLength / sizeof(Row), capacity);
  copyBytes(table, reply.bytes().first(count * sizeof(Row)));
  return static_cast<uint32_t>(count);
}

}  // namespace

uint32_t get_hba_type(uint32_t board, uint32_t* type) {
  DriverReply reply{};
  DriverCall call = driverInfoCall(board);
  // When the platform's call itself failed there is no driver status worth passing on, so that is
  // HLK_ERROR; otherwise the caller gets the driver's own status.
  if (!call.invoke(reply)) return call.platformResult() != 0 ? HLK_ERROR : call.driverStatus();
  *type = reply.adapterType;
  return HLK_OK;
}

std::optional<uint32_t> sliLevelOf(uint32_t board) {
  uint32_t level = 0;
  if (get_sli_mode(board, &level) != HLK_OK) return std::nullopt;
  return level;
}

// `refusal` is the caller's own code for a board that is too old. A level that cannot be read
// gives HLK_ERROR instead, so the two cases stay apart.
uint32_t requireSli4(uint32_t board, uint32_t refusal) {
  const auto level = sliLevelOf(board);
  if (!level) return HLK_ERROR;
  return *level >= HLK_SLI_4 ? HLK_OK : refusal;
}

// The reverse of requireSli4: a board at HLK_SLI_4 or above gets `refusal`.
uint32_t requireOlderBoard(uint32_t board, uint32_t refusal) {
  const auto level = sliLevelOf(board);
  if (!level) return HLK_ERROR;
  return *level < HLK_SLI_4 ? HLK_OK : refusal;
}

}  // namespace hlk

using namespace hlk;

uint32_t HLK_GetDrvInfo(uint32_t board, HLK_DRV_INFO* info) {
  DriverReply driver{};
  HBA_ADAPTERATTRIBUTES adapter{};
  HBA_PORTATTRIBUTES port{};
  // The three reads stop at the first failure, and `info` is written only after all of them have
  // succeeded.
  if (!driverInfoCall(board).invoke(driver) || GetAdapterAttributes(board, &adapter) != HLK_OK ||
      GetAdapterPortAttributes(board, 0, &port) != HLK_OK) {
    return HLK_NO_DRIVER_INFO;
  }
  describe(*info, driver, adapter, port);

  // This must follow describe, which assigns featureList and would wipe the bit. A driver that
  // refuses the probe only leaves the bit unset; the result is still HLK_OK.
  if (DriverCall(board, TMFC_MGMT_MBOX_SLI_CFG_EXT_SUP).invoke() && driver.sliLevel >= HLK_SLI_4) {
    info->featureList |= HLK_FEATURE_EXTENDED_SLI_CONFIG;
  }
  return HLK_OK;
}

// Fails with the status of HLK_GetDrvInfo, and then leaves `level` as it was.
uint32_t get_sli_mode(uint32_t board, uint32_t* level) {
  HLK_DRV_INFO info{.version = HLK_DRV_INFO_OLDEST_VERSION};
  if (const uint32_t status = HLK_GetDrvInfo(board, &info); status != HLK_OK) return status;
  *level = info.sliMode;
  return HLK_OK;
}

uint32_t support_persist_link_disable(uint32_t board, uint8_t* supported) {
  HLK_DRV_INFO info{.version = HLK_DRV_INFO_OLDEST_VERSION};
  if (HLK_GetDrvInfo(board, &info) != HLK_OK) return HLK_ERROR;
  *supported = (info.featureList & HLK_FEATURE_PERSIST_LINK_DOWN) != 0 ? 1 : 0;
  return HLK_OK;
}

uint32_t HLK_GetLinkInfo(uint32_t board, HLK_LINK_INFO* info) { return readRecord(board, TMFC_MGMT_LINKINFO, info); }

uint32_t GetLinkInfo(uint32_t board, HLK_LINK_INFO* info) { return HLK_GetLinkInfo(board, info); }

uint32_t GetIOinfo(uint32_t board, HLK_IO_INFO* info) { return readRecord(board, TMFC_MGMT_IOINFO, info); }

// `nodes` must have room for HLK_MAX_NODES rows however few nodes there are, since readTable
// clears them all. A result of 0 may mean a failure or an empty table.
uint32_t GetNodeInfo(uint32_t board, HLK_NODE_INFO* nodes) {
  return readTable(board, TMFC_MGMT_NODEINFO, nodes, HLK_MAX_NODES);
}

uint32_t GetVPDInfo(uint32_t board, HLK_VPD_INFO* vpd) {
  constexpr StatusMap kResults{{{kDriverWrongVpdVersion, HLK_VPD_REFUSED}}, /*otherwise=*/HLK_VPD_FAILED};

  HLK_VPD_INFO reply{};
  DriverCall call(board, TMFC_MGMT_GET_VPD);
  // The caller fills in `version` before the call. The reply goes to a local record first, so a
  // refused version or another failure leaves the caller's record unchanged.
  call.header.subcommand = vpd->version;
  if (!call.invoke(reply)) return kResults(call.driverStatus());
  *vpd = reply;
  return HLK_OK;
}

// `rows` must hold HLK_MAX_CFG_PARAMS entries, for the same reason as in GetNodeInfo.
uint32_t GetCfgParam(uint32_t board, HLK_CFG_PARAM* rows) {
  return readTable(board, TMFC_MGMT_GETCFG, rows, HLK_MAX_CFG_PARAMS);
}

// `index` travels in the header's offset field, and the driver's reason for a refusal is not
// passed on: every failure is HLK_ERROR.
uint32_t SetCfgParam(uint32_t board, uint32_t index, uint32_t value) {
  DriverCall call(board, TMFC_MGMT_SETCFG);
  call.header.offset = index;
  call.header.value = value;
  return call.invoke() ? HLK_OK : HLK_ERROR;
}

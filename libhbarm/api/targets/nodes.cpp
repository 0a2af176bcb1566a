#include "api/targets/nodes.h"

#include "api/nvme/nvme.h"
#include "api/targets/bindings.h"
#include "api/targets/device_names.h"
#include "api/targets/mapping.h"
#include "base/text.h"
#include "runtime/log.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/registry/hba_handle.h"

namespace hbarm {
namespace {

/// What the device names of a port's nodes are made from.
struct Naming {
  std::string base;
  uint32_t driverType = 0;
};

RM_STATUS readNaming(const HBA_NAME& wwpn, uint32_t board, Naming& naming) {
  const HbaHandle hba(wwpn);
  if (!hba) return RM_STATUS_ERROR_ILLEGAL_WWN;
  PortLock lock(board);
  if (!lock) {
    traceLine(LogBit::Locks, "GetSolarisAllNodeInfo: error, unable to acquire HBA semaphore ");
    return RM_STATUS_ERROR_BUSY;
  }
  HBA_PORTATTRIBUTES port{};
  if (const HBA_STATUS status = readPortAttributes(hba.get(), port); status != HBA_STATUS_OK) return status;
  lock.release();
  naming.base = textOf(port.OSDeviceName);
  return GetDriverType(wwpn, hba.get(), &naming.driverType);
}

std::string sysfsName(const std::string& base, uint32_t host, const HBA_FCPBINDINGENTRY2& node) {
  const uint32_t bus = node.ScsiId.ScsiBusNumber;
  const uint32_t target = node.ScsiId.ScsiTargetNumber;
  std::string name;
  if ((node.status & RM_NODE_NVME) != 0) {
    if (getSysfsNvmeTargetOSDeviceName(host, bus, ByteReader(node.FcpId.NodeWWN.wwn).be64(),
                                       ByteReader(node.FcpId.PortWWN.wwn).be64()) != RM_STATUS_OK) {
      return "Not Available";
    }
  } else if (getSysfsTargetOSDeviceName(host, bus, target, name) != RM_STATUS_OK) {
    name = formatText("target%d:%d:%d", host, bus, target);
  }
  return base + "/device/" + name;
}

std::string deviceNameOf(const HBA_FCPBINDINGENTRY2& node, const Naming& naming) {
  constexpr std::string_view kSysfsHost = "/sys/class/scsi_host/host";
  const std::string& base = naming.base;
  const uint32_t type = naming.driverType;
  if ((node.status & RM_NODE_UNMAPPED) != 0) return base;

  const std::string address = formatText("%d,%d", node.ScsiId.ScsiBusNumber, node.ScsiId.ScsiTargetNumber);
  if (isSolarisDriver(type)) return base + "/sd@" + address;
  if (!isTmfcDriver(type)) return {};
  if (type == kDriverLinuxV1 || type == kDriverVmware || !base.starts_with(kSysfsHost)) return base + address;
  return sysfsName(base, leadingNumber<uint32_t>(std::string_view(base).substr(kSysfsHost.size())).value_or(0), node);
}

bool isNode(const HLK_BIND_ENTRY& row) {
  return (row.flags & (HLK_BIND_NO_SCSI_ID | HLK_BIND_MAPPED)) != 0 && !isFabricServer(row.portId);
}

void describe(const HLK_BIND_ENTRY& row, const Naming& naming, HBA_FCPBINDINGENTRY2& node) {
  std::ranges::fill(mutableBytesOf(node), 0);
  if ((row.flags & HLK_BIND_NO_SCSI_ID) != 0) {
    node.type = RM_NODE_UNBOUND;
  } else {
    if (const BindMethod* method = findMethod(&BindMethod::driverMethod, row.bindType)) node.type = method->nodeType;
    node.ScsiId.ScsiTargetNumber = row.scsiTarget;
  }
  node.FcpId.FcId = row.portId;
  node.FcpId.NodeWWN = row.wwnn;
  node.FcpId.PortWWN = row.wwpn;
  SetNodeState(row.flags, node.status);
  copyText(node.ScsiId.OSDeviceName, deviceNameOf(node, naming));
}

using NodeList = ListBuffer<HBA_FCPBINDING2, HBA_FCPBINDINGENTRY2>;

RM_STATUS readEveryNode(const HBA_NAME& wwpn, HBA_HANDLE handle, NodeList& nodes) {
  const auto read = [&](uint32_t capacity) {
    nodes = scratchList<HBA_FCPBINDING2>(capacity);
    return nodes ? GetAllNodeInfo(wwpn, handle, *nodes.get()) : RM_STATUS_ERROR_MALLOC;
  };
  constexpr uint32_t kFirstGuess = 8;
  const RM_STATUS status = read(kFirstGuess);
  return status == RM_STATUS_ERROR_MORE_DATA ? read(nodes->NumberOfEntries) : status;
}

}  // namespace

void SetNodeState(uint32_t flags, uint32_t& state) {
  const auto has = [flags](uint32_t flag) { return (flags & flag) != 0; };
  state = 0;
  if (has(HLK_BIND_REPORTS_LUNS)) state |= RM_NODE_READY;
  if (has(HLK_BIND_NODEV_TIMEOUT)) state |= RM_NODE_LINK_DOWN;
  if (has(HLK_BIND_UNMAPPED)) state |= RM_NODE_EXISTS | RM_NODE_UNMAPPED;
  if (has(HLK_BIND_MAPPED)) state |= RM_NODE_EXISTS | RM_NODE_READY;
  if (has(HLK_BIND_MAPPED) && !has(HLK_BIND_AUTOMAPPED)) state |= RM_NODE_PERSISTENT;
  if (has(HLK_BIND_NVME)) state |= RM_NODE_NVME;
  if (!has(HLK_BIND_NVME) || has(HLK_BIND_AUTOMAPPED)) state |= RM_NODE_SCSI;
}

RM_STATUS GetSolarisAllNodeInfo(HBA_NAME wwpn, uint32_t board, HBA_FCPBINDING2& nodes) {
  Naming naming;
  if (const RM_STATUS status = readNaming(wwpn, board, naming); status != RM_STATUS_OK) return status;

  // Room for all that the driver can have, because a short list may be cut without a word.
  ListBuffer<HLK_BIND_LIST, HLK_BIND_ENTRY> list(HLK_MAX_BINDINGS);
  if (!list) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  list->count = HLK_MAX_BINDINGS;
  if (const uint32_t result = GetFcpBindList(board, list.get()); result != HLK_OK) {
    nodes.NumberOfEntries = list->count;
    return result;
  }

  const std::span rows(list->entries, list->count);
  const uint32_t capacity = nodes.NumberOfEntries;
  nodes.NumberOfEntries = static_cast<uint32_t>(std::ranges::count_if(rows, isNode));
  if (nodes.NumberOfEntries > capacity) return RM_STATUS_ERROR_MORE_DATA;
  HBA_FCPBINDINGENTRY2* node = nodes.entry;
  for (const HLK_BIND_ENTRY& row : rows) {
    if (isNode(row)) describe(row, naming, *node++);
  }
  return RM_STATUS_OK;
}

RM_STATUS GetAllNodeInfo(HBA_NAME wwpn, HBA_HANDLE handle, HBA_FCPBINDING2& nodes) {
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;
  uint32_t type = 0;
  if (GetDriverType(wwpn, handle, &type) != RM_STATUS_OK) return RM_STATUS_ERROR_GET_DRIVER_TYPE;
  if (type == kDriverSolarisV3) return RM_STATUS_ERROR_TARGET_MODE;
  return hasDriverBindings(type) ? GetSolarisAllNodeInfo(wwpn, *board, nodes) : RM_STATUS_ERROR_GET_DRIVER_TYPE;
}

RM_STATUS GetAllTgtNodes(HBA_NAME wwpn, HBA_HANDLE handle, int32_t mode, HBA_FCPBINDING2* nodes) {
  if (nodes == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  traceText(LogBit::Errors, "\nGetAllTgtNodes: Entered NumEntries=%08x", nodes->NumberOfEntries);
  NodeList all;
  if (const RM_STATUS status = readEveryNode(wwpn, handle, all); status != RM_STATUS_OK) {
    if (status == RM_STATUS_ERROR_MORE_DATA) nodes->NumberOfEntries = all->NumberOfEntries;
    return status;
  }

  const uint32_t wanted =
      ((mode & RM_LIST_SCSI_TARGETS) != 0 ? RM_NODE_SCSI : 0) | ((mode & RM_LIST_NVME_TARGETS) != 0 ? RM_NODE_NVME : 0);
  const auto room = entriesOf(*nodes);
  uint32_t count = 0;
  for (const HBA_FCPBINDINGENTRY2& node : entriesOf(*all.get())) {
    if ((node.status & wanted) == 0) continue;
    if (count < room.size()) {
      // The kind lies in what the standard's record has as padding, which an assignment need not copy.
      ByteWriter(mutableBytesOf(room[count]))
          .write(node)
          .at(RM_NODE_TARGET_KIND_OFFSET)
          .u8((node.status & RM_NODE_NVME) != 0);
    }
    ++count;
  }
  nodes->NumberOfEntries = count;
  return count > room.size() ? RM_STATUS_ERROR_MORE_DATA : RM_STATUS_OK;
}

RM_STATUS GetAllNodeInfoV2(HBA_NAME wwpn, HBA_HANDLE handle, int32_t mode, HBA_FCPBINDING2& nodes) {
  const auto nvme = featureAnswer(wwpn, Feature::Nvme);
  if (nvme == kFeaturePresent) {
    const bool known = mode >= RM_LIST_SCSI_TARGETS && mode <= (RM_LIST_SCSI_TARGETS | RM_LIST_NVME_TARGETS);
    return known ? GetAllTgtNodes(wwpn, handle, mode, &nodes) : RM_STATUS_ERROR_ARG;
  }
  if (nvme == kFeatureAbsent && mode == RM_LIST_NVME_TARGETS) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  return GetAllNodeInfo(wwpn, handle, nodes);
}

}  // namespace hbarm

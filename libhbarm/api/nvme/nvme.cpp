#include "api/nvme/nvme.h"

#include <hlk/status.h>

#include "adapter/sli/commands.h"
#include "base/buffer.h"
#include "base/status_map.h"
#include "base/text.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

// What a driver that has the request may answer, beside libhlk's own results.
constexpr uint32_t kDriverNoSuchTarget = 3;
constexpr uint32_t kDriverLinkDown = 8;
constexpr uint32_t kDriverNoSuchPort = 11;
constexpr uint32_t kDriverNoSubsystems = 35;

constexpr StatusMap kListResults{{{HLK_ERROR, RM_STATUS_ERROR},
                                  {HLK_NOT_SUPPORTED, RM_STATUS_ERROR_NOT_SUPPORTED},
                                  {kDriverNoSuchTarget, RM_STATUS_ERROR_NVME_TARGET_NOT_FOUND},
                                  {HLK_MORE_DATA, RM_STATUS_ERROR_MORE_DATA},
                                  {kDriverLinkDown, RM_STATUS_ERROR_LINK_DOWN},
                                  {kDriverNoSuchPort, RM_STATUS_ERROR_VPORT_NOT_FOUND},
                                  {kDriverNoSubsystems, RM_STATUS_ERROR_NVME_NO_SUBSYSTEMS}},
                                 /*otherwise=*/RM_STATUS_ERROR_NVME_INTERNAL};

/// A list with room for so many entries of a size.
Buffer makeList(uint32_t capacity, size_t entrySize) {
  Buffer list(sizeof(RM_NVME_SUBSYSTEM_LIST) + capacity * entrySize);
  ByteWriter(list.bytes()).write(RM_NVME_SUBSYSTEM_LIST{RM_NVME_LIST_VERSION, capacity, 0});
  return list;
}

uint32_t countOf(const Buffer& list) { return ByteReader(list.bytes()).read<RM_NVME_SUBSYSTEM_LIST>().count; }

/// The driver's answer: it has no such request.
uint32_t askDriverForSubsystems(uint32_t /*board*/, int32_t /*type*/, Buffer& /*list*/) { return HLK_NOT_SUPPORTED; }

RM_STATUS listDiscovered(HBA_NAME initiator, uint64_t argument, uint32_t capacity, Buffer& list) {
  list = makeList(capacity, sizeof(RM_NVME_SUBSYSTEM));
  if (!list) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  auto* head = static_cast<RM_NVME_SUBSYSTEM_LIST*>(static_cast<void*>(list.data()));
  const RM_STATUS status = CVN_GetNVMeSubsystemList(initiator, argument, 0, head, RM_NVME_LIST_DISCOVERED, 1);
  if (status != RM_STATUS_OK) {
    trace(LogBit::Errors, "[CVN_GetCtrlID]: CVN_GetNVMeSubsystemList (discovered) failed. Status=%d", status);
  }
  return status;
}

}  // namespace

RM_STATUS CVN_GetNVMeSubsystemList(HBA_NAME initiator, uint64_t, uint64_t, RM_NVME_SUBSYSTEM_LIST* list, int32_t type,
                                   int32_t) {
  constexpr size_t kDriverEntrySize = 280;
  if (list == nullptr) return RM_STATUS_ERROR_ARG;
  const auto board = boardOf(initiator);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;
  Buffer driverList = makeList(list->count, kDriverEntrySize);
  if (!driverList) return RM_STATUS_ERROR_BUFFER_ALLOCATION;

  const uint32_t status =
      askDriverForSubsystems(*board, type == RM_NVME_LIST_CONFIGURED ? type : RM_NVME_LIST_DISCOVERED, driverList);
  trace(LogBit::Errors, "[CVN_GetNVMeSubsystemList]: HLK_GetNvmeSubsystemList failed with status %d", status);
  if (status == HLK_MORE_DATA) {
    list->count = countOf(driverList);
    trace(LogBit::Errors,
          "[CVN_GetNVMeSubsystemList]: HLK_GetNvmeSubsystemList - More space needed. Number of entries = %d\n",
          list->count);
  }
  return kListResults(status);
}

RM_STATUS CVN_GetCtrlID(HBA_NAME initiator, uint64_t argument, HBA_NAME subsystemPort, std::string_view nqn,
                        uint16_t* controllerId) {
  constexpr uint32_t kFirstCapacity = 16;
  Buffer list;
  RM_STATUS status = listDiscovered(initiator, argument, kFirstCapacity, list);
  if (status == RM_STATUS_ERROR_MORE_DATA) status = listDiscovered(initiator, argument, countOf(list), list);
  if (status != RM_STATUS_OK) return status;

  ByteReader entries(list.bytes(), sizeof(RM_NVME_SUBSYSTEM_LIST));
  for (uint32_t left = countOf(list); left > 0; --left) {
    const auto subsystem = entries.read<RM_NVME_SUBSYSTEM>();
    if (!entries.ok()) break;
    if (!textOf(subsystem.nqn).starts_with(nqn) || subsystem.portName != subsystemPort) continue;
    *controllerId = subsystem.controllerId;
    return RM_STATUS_OK;
  }
  trace(LogBit::Errors, "[CVN_GetCtrlID]: ERROR: Subsystem not found. subsystem NQN=%.*s, WWPN=%s",
        static_cast<int>(nqn.size()), nqn.data(), wwnText(subsystemPort, HexCase::Upper).c_str());
  return RM_STATUS_ERROR_NVME_SUBSYSTEM_NOT_FOUND;
}

RM_STATUS strWwn2HbaName(HBA_NAME* name, std::string_view text) {
  constexpr size_t kLongestText = 23;
  constexpr size_t kDigits = 2 * sizeof(HBA_NAME);
  *name = {};
  if (text.size() > kLongestText || !startsWithIgnoringCase(text, "0x")) return RM_STATUS_ERROR;
  text.remove_prefix(2);
  if (text.size() < kDigits || !onlyHexDigits(text)) return RM_STATUS_ERROR;
  ByteWriter(name->wwn).be64(leadingNumber<uint64_t>(text.substr(0, kDigits), 16).value_or(0));
  return RM_STATUS_OK;
}

}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_ValidateNQN(const char* nqn) {
  if (nqn == nullptr) return RM_STATUS_ERROR_ARG;
  const auto allowed = [](char c) {
    return (c >= '0' && c <= '9') || (lowerCase(c) >= 'a' && lowerCase(c) <= 'z') || contains("-.:_", {&c, 1});
  };
  const std::string_view name(nqn);
  const bool valid = name.size() <= RM_NQN_MAX_LENGTH && std::ranges::all_of(name, allowed);
  return valid ? RM_STATUS_OK : RM_STATUS_ERROR_INVALID_VALUE;
}

RM_STATUS CRM_QueryNVMeBootParamSupport(uint32_t board) {
  // Firmware that knows the feature may still have nothing stored, or more than a query can carry.
  constexpr StatusMap kResults{{RM_STATUS_ERROR_REGION_NOT_INITIALIZED, RM_STATUS_OK},
                               {RM_STATUS_ERROR_MORE_DATA, RM_STATUS_OK}};
  constexpr std::array<uint8_t, 284> kQuery{};
  return kResults(SC_CommonSetFeatureNvmeBootDevice(board, SliFeature::NvmeBootDevice, kQuery));
}

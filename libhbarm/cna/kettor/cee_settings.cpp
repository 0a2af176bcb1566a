#include <hbarm/sabrel_cee.h>

#include <array>

#include "base/buffer.h"
#include "cna/kettor/maintenance.h"
#include "cna/kettor/transport.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

constexpr uint32_t kRecordVersion = 1;

constexpr size_t kEtsReplySize = 84;
constexpr uint8_t kEtsFixedTables[2][8] = {{1, 2}, {2, 3, 3}};

constexpr size_t kFipReplySize = 36;
constexpr size_t kFipRequestSize = 40;
constexpr uint8_t kDefaultFipPriority = 2;
constexpr uint16_t kFipReadOnlyFiller = 0xFFFF;

constexpr size_t kFcfReplyHeadSize = 16;
constexpr size_t kFcfItemLead = 4;

uint32_t CheckForSabrelPhase2Fw(uint32_t board) {
  RM_KETTOR_INIT init{};
  return CRM_KettorCmd_GetInit(board, &init) == RM_STATUS_OK && init.FwVersion[3] != 0 ? 1 : 0;
}

template <class Operation>
RM_STATUS onSabrel(uint32_t board, Operation operation) {
  return isSabrelWith(board, Feature::CeeConfig) ? inMaintenance(board, operation)
                                                 : RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
}

template <class Operation>
RM_STATUS withPhase2(uint32_t board, Operation operation) {
  return CheckForSabrelPhase2Fw(board) != 0 ? operation() : RM_STATUS_ERROR_UNSUPPORTED_BY_HARDWARE;
}

template <class Operation>
RM_STATUS onPhase2Sabrel(uint32_t board, Operation operation) {
  return onSabrel(board, [&] { return withPhase2(board, operation); });
}

/// Hands `take` a reader that stands behind the status word of the reply.
template <size_t kSize, class Take>
RM_STATUS ask(uint32_t board, KettorCode code, uint32_t subject, Take take) {
  std::array<uint8_t, kSize> reply{};
  MutableBytes received = reply;
  const RM_STATUS status = askKettor(board, code, subject, received);
  if (status != RM_STATUS_OK) return status;
  ByteReader in(reply, 4);
  take(in);
  return RM_STATUS_OK;
}

RM_STATUS readAdditionalValues(uint32_t board, RM_CEE_ADDL_PARAMS& params) {
  const RM_STATUS status = ask<8>(board, KettorCode::GetFirstCeeValue, 0, [&](ByteReader& in) {
    params.firstValue = static_cast<uint8_t>(wireOrder(in.le32()));
  });
  if (status != RM_STATUS_OK) return status;
  return ask<12>(board, KettorCode::GetSecondCeeValue, 0,
                 [&](ByteReader& in) { params.secondValue = wireOrder(in.le32()); });
}

void takeEts(ByteReader& in, RM_CEE_ETS_PG_INFO& info) {
  info.first = in.read<RM_CEE_ETS_GROUPS>();
  info.first.count = wireOrder(info.first.count);
  info.second.count = wireOrder(in.le32());
  copyBytes(info.second.priorities, in.take(sizeof info.second.priorities));
  copyBytes(info.second.bandwidth, in.take(sizeof info.second.bandwidth));
  for (uint8_t& value : info.second.readOnly) value = static_cast<uint8_t>(wireOrder(in.le32()));
  copyBytes(mutableBytesOf(info.fixedTables), bytesOf(kEtsFixedTables));
}

RM_STATUS writeEts(uint32_t board, const RM_CEE_ETS_GROUPS& groups) {
  if (groups.count != 3) return RM_STATUS_ERROR_ARG;
  if (groups.bandwidth[0] + groups.bandwidth[1] + groups.bandwidth[2] != 100) return RM_STATUS_ERROR_ARG;
  if ((groups.priorities[0] & groups.priorities[1] & groups.priorities[2]) != 0) return RM_STATUS_ERROR_ARG;

  std::array<uint8_t, 24> request{};
  ByteWriter(request).write(KettorCode::SetEtsGroups).le32(groups.count).put(groups.priorities).put(groups.bandwidth);
  return sendKettorRequest(board, request, /*numericWords=*/2);
}

void takeFip(ByteReader& in, RM_CEE_FIP_PARAMS& params) {
  const uint32_t mode = wireOrder(in.le32());
  params.mode = static_cast<uint8_t>(mode);
  if (mode == 0) {
    params.modeZero.firstValue = wireOrder(in.le32());
    params.modeZero.secondValue = wireOrder(in.le16());
    return;
  }
  auto& fields = params.otherModes;
  fields = in.read<decltype(params.otherModes)>();
  fields.readOnly = wireOrder(fields.readOnly);
  fields.lastValue = wireOrder(fields.lastValue);
}

RM_STATUS writeFip(uint32_t board, const RM_CEE_FIP_PARAMS& params) {
  std::array<uint8_t, kFipRequestSize> request{};
  ByteWriter out(request);
  out.write(KettorCode::SetFipParams).le32(params.mode).le32(GetHbaChannelNumber(board));
  if (params.mode == 0) {
    out.le32(wireOrder(params.modeZero.firstValue)).le16(wireOrder(params.modeZero.secondValue));
  } else {
    out.put(bytesOf(params.otherModes.identifiers));
    for (const uint8_t priority : params.otherModes.priorities) out.u8(priority != 0 ? priority : kDefaultFipPriority);
    out.le16(kFipReadOnlyFiller).le16(wireOrder(params.otherModes.lastValue));
  }
  return sendKettorRequest(board, request, /*numericWords=*/3);
}

RM_CEE_FCF takeFcf(ByteReader& in) {
  auto fcf = in.skip(kFcfItemLead).read<RM_CEE_FCF>();
  fcf.firstValue = wireOrder(fcf.firstValue);
  convertWords(mutableBytesOf(fcf.words));
  for (uint16_t& value : fcf.lastValues) value = wireOrder(value);
  return fcf;
}

RM_STATUS readFcfList(uint32_t board, RM_CEE_FCF_LIST& list) {
  const uint32_t capacity = list.count;
  const uint64_t size = kFcfReplyHeadSize + uint64_t{capacity} * (kFcfItemLead + sizeof(RM_CEE_FCF));
  Buffer reply = size <= UINT32_MAX ? Buffer(size) : Buffer();
  if (!reply) return RM_STATUS_ERROR_NO_MEMORY;
  MutableBytes received = reply.bytes();
  const RM_STATUS status = askKettor(board, KettorCode::GetFcfList, GetHbaChannelNumber(board), received);
  if (status != RM_STATUS_OK) return status;

  ByteReader in(reply.bytes(), 4);
  const uint32_t returned = wireOrder(in.le32());
  const uint32_t needed = wireOrder(in.le32());
  if (capacity < needed) {
    list.count = needed;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  list.count = std::min(returned, capacity);
  list.secondCount = wireOrder(in.le32());
  for (uint32_t i = 0; i < list.count; ++i) list.entries[i] = takeFcf(in);
  return RM_STATUS_OK;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_GetAddlParams(uint32_t board, RM_CEE_ADDL_PARAMS* params) {
  if (params == nullptr) return RM_STATUS_ERROR_ARG;
  return onSabrel(board, [&] {
    params->version = kRecordVersion;
    return withPhase2(board, [&] { return readAdditionalValues(board, *params); });
  });
}

RM_STATUS CRM_SetCEEParamPfcFlag(uint32_t board, uint32_t flag) {
  return onPhase2Sabrel(board, [&] { return sendKettorCommand(board, KettorCode::SetPfcFlag, {flag, 0}); });
}

RM_STATUS CRM_GetEtsPgInfo(uint32_t board, RM_CEE_ETS_PG_INFO* info) {
  return onPhase2Sabrel(board, [&] {
    return ask<kEtsReplySize>(board, KettorCode::GetEtsGroups, 0, [&](ByteReader& in) { takeEts(in, *info); });
  });
}

RM_STATUS CRM_SetEtsPgInfo(uint32_t board, const RM_CEE_ETS_PG_INFO* info) {
  return onPhase2Sabrel(board, [&] { return writeEts(board, info->first); });
}

RM_STATUS CRM_GetFcoeFipParams(uint32_t board, RM_CEE_FIP_PARAMS* params) {
  const auto take = [&](ByteReader& in) { takeFip(in, *params); };
  const auto read = [&] {
    return ask<kFipReplySize>(board, KettorCode::GetFipParams, GetHbaChannelNumber(board), take);
  };
  return onSabrel(board, [&] {
    params->version = kRecordVersion;
    return withPhase2(board, read);
  });
}

RM_STATUS CRM_SetFcoeFipParams(uint32_t board, const RM_CEE_FIP_PARAMS* params) {
  return onSabrel(board, [&] {
    if (params->version > kRecordVersion) return RM_STATUS_ERROR_NOT_SUPPORTED;
    return withPhase2(board, [&] { return writeFip(board, *params); });
  });
}

RM_STATUS CRM_GetFcfList(uint32_t board, RM_CEE_FCF_LIST* list) {
  return onPhase2Sabrel(board, [&] { return readFcfList(board, *list); });
}

RM_STATUS CRM_GetSabrelSfpData(uint32_t board, uint8_t* pageA0, uint8_t* pageA2) {
  return CRM_KettorCmd_GetSfpData(board, pageA0, pageA2);
}

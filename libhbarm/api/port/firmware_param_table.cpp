#include "api/port/firmware_param_table.h"

#include "base/bytes.h"
#include "base/text.h"

namespace hbarm {
namespace {

struct Parameter {
  std::string_view name;
  uint32_t minimum;
  uint32_t maximum;
  uint32_t defaultValue;
  uint32_t flags;
  // The congestion parameters have neither: they are read and written together, by calls of their own.
  RM_STATUS (*get)(HBA_NAME, uint8_t*) = nullptr;
  RM_STATUS (*set)(HBA_NAME, int32_t) = nullptr;
};

constexpr std::string_view kTopology = "TOPOLOGY";

constexpr std::array<Parameter, RM_FW_PARAM_COUNT> defaultFwParamsTable{{
    {"FA-PWWN", 0, 1, 0, 5, CRM_GetFwParamFaPwwn, CRM_SetFwParamFaPwwn},
    {"16G-FEC", 0, 1, 1, 1, CRM_GetFecEnable, CRM_SetFecEnable},
    {"DYNAMIC-DPORT", 0, 1, 1, 1, CRM_GetFwParamDynamicDPort, CRM_SetFwParamDynamicDPort},
    {"CGN-MODE", 0, 2, 0, 1},
    {"CGN-DRV-RESPONSE", 0, 1, 0, 1},
    {"CGN-ACR", 0, 2, 0, 1},
    {"CGN-BS", 0, 32, 4, 1},
    {"CGN-BW", 1, 20, 18, 1},
    {kTopology, 0, 3, 0, 5, CRM_GetFwParamTopology, CRM_SetFwParamTopology},
}};

const Parameter* parameterOf(const RM_FW_PARAM& row) {
  for (const Parameter& parameter : defaultFwParamsTable) {
    if (equalsIgnoringCase(parameter.name, textOf(row.name))) return &parameter;
  }
  return nullptr;
}

void takeRange(RM_FW_PARAM& row, const Parameter& parameter) {
  row.minimum = parameter.minimum;
  row.maximum = parameter.maximum;
  row.defaultValue = parameter.defaultValue;
  row.flags = parameter.flags;
}

}  // namespace

RM_STATUS GetFwParamDefaultInfo(HBA_NAME wwpn, RM_FW_PARAM* row) {
  const Parameter* parameter = row != nullptr ? parameterOf(*row) : nullptr;
  if (parameter == nullptr) return RM_STATUS_ERROR_ARG;
  takeRange(*row, *parameter);
  if (parameter->name == kTopology) {
    row->minimum = lowestTopology(wwpn);
    if (row->minimum > row->defaultValue) row->defaultValue = RM_TOPOLOGY_POINT_TO_POINT;
  }
  return RM_STATUS_OK;
}

RM_STATUS GetFwParams(HBA_NAME wwpn, RM_FW_PARAM* rows, uint32_t* count) {
  if (rows == nullptr || count == nullptr) return RM_STATUS_ERROR_ARG;
  if (*count < RM_FW_PARAM_COUNT) {
    *count = RM_FW_PARAM_COUNT;
    return RM_STATUS_ERROR_BUFFER_SIZE;
  }
  *count = 0;
  for (const Parameter& parameter : defaultFwParamsTable) {
    if (parameter.get == nullptr) continue;
    RM_FW_PARAM& row = rows[*count];
    copyText(row.name, parameter.name);
    GetFwParamDefaultInfo(wwpn, &row);
    uint8_t value = 0;
    row.status = parameter.get(wwpn, &value);
    if (row.status == RM_STATUS_OK) row.current = value;
    if (parameter.name != kTopology || row.status != RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER) ++*count;
  }
  return RM_STATUS_OK;
}

RM_STATUS SetFwParam(HBA_NAME wwpn, RM_FW_PARAM* row) {
  if (const RM_STATUS status = GetFwParamDefaultInfo(wwpn, row)) return status;
  const auto set = parameterOf(*row)->set;
  return set != nullptr ? set(wwpn, static_cast<int32_t>(row->current)) : RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
}

RM_STATUS FwEpts_IsFwParamEnabled(HBA_NAME wwpn, const char* name, uint8_t* value) {
  if (name == nullptr || value == nullptr) return RM_STATUS_ERROR_ARG;
  std::array<RM_FW_PARAM, RM_FW_PARAM_COUNT> rows{};
  uint32_t count = rows.size();
  if (const RM_STATUS status = GetFwParams(wwpn, rows.data(), &count)) return status;
  for (const RM_FW_PARAM& row : std::span(rows).first(count)) {
    if (!textOf(row.name).starts_with(name)) continue;
    if (row.status == RM_STATUS_OK) *value = static_cast<uint8_t>(row.current);
    return row.status;
  }
  return RM_STATUS_ERROR_INVALID_VALUE;
}

void CopyFwParams(RM_FW_PARAM* destination, const RM_FW_PARAM* source, uint32_t count) {
  for (RM_FW_PARAM& row : std::span(destination, count)) {
    const RM_STATUS status = row.status;
    row = *source++;
    row.status = status;
  }
}

void SwapFwParams(RM_FW_PARAM* destination, const RM_FW_PARAM* source, uint32_t count) {
  CopyFwParams(destination, source, count);
  for (RM_FW_PARAM& row : std::span(destination, count)) {
    for (uint32_t* word : {&row.minimum, &row.maximum, &row.defaultValue, &row.current}) *word = swap32(*word);
    row.flags = swap16(static_cast<uint16_t>(row.flags));  // Peers know the flags as 16 bits.
  }
}

}  // namespace hbarm

using namespace hbarm;

RM_STATUS GetFwParamCongestionDefaultInfo(RM_FW_PARAM* rows, uint32_t count) {
  if (rows == nullptr || count != RM_CONGESTION_PARAM_COUNT) return RM_STATUS_ERROR_ARG;
  for (const Parameter& parameter : defaultFwParamsTable) {
    if (parameter.get != nullptr) continue;
    RM_FW_PARAM& row = *rows++;
    copyText(row.name, parameter.name);
    takeRange(row, parameter);
    row.status = RM_STATUS_ERROR_FW_PARAM_NOT_READ;
  }
  return RM_STATUS_OK;
}

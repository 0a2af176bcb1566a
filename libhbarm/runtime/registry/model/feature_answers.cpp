// How a feature question finds its answer: in the process's facts, with the converged manager, or in the port's table.
#include <hlk/driver_info.h>

#include <algorithm>

#include "base/text.h"
#include "cna/manager/manager.h"
#include "cna/model/cache_lock.h"
#include "cna/model/function.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/feature_list.h"
#include "runtime/registry/features.h"
#include "runtime/registry/model/feature_rules.h"
#include "runtime/registry/port_queries.h"
#include "runtime/tracing/feature_log.h"

namespace hbarm {
namespace {

/// None until the table is filled.
std::optional<FeatureTable> cachedTable(HbaPort& port) {
  const std::lock_guard lock(port.featureMutex);
  return port.cached ? std::optional(port.features) : std::nullopt;
}

void store(HbaPort& port, HBA_FEATURE_TAG tag, uint32_t answer) {
  const std::lock_guard lock(port.featureMutex);
  port.features[tag] = static_cast<uint8_t>(answer);
}

void refreshDriverFeatures(HbaPort& port) {
  HLK_DRV_INFO info{};
  info.version = port.m_drvInfoVer;
  if (HLK_GetDrvInfo(port.board, &info) == HLK_OK) port.m_drvFeatureList = info.featureList;
}

std::string tagLine(HBA_FEATURE_TAG tag, uint32_t answer) {
  return formatText("tag[%s:%u]:%u", CCvnFeatureList::ConvertTagToString(tag), tag, answer);
}

}  // namespace

const char* CCvnFeatureList::ConvertTagToString(HBA_FEATURE_TAG tag) {
  const FeatureRule* rule = featureRuleOf(tag);
  return rule != nullptr ? rule->name : "notfound";
}

bool CCvnFeatureList::IsOnDemandDrvListFeature(HBA_FEATURE_TAG tag) {
  const FeatureRule* rule = featureRuleOf(tag);
  return rule != nullptr && rule->onDemand;
}

RM_STATUS CCvnFeatureList::SearchCommonHbaFeatureList(HBA_NAME name, HBA_FEATURE_TAG tag, uint32_t* value) const {
  if (value == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  const HbaPort* port = GetHbaPortObject(name);
  if (port == nullptr) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  const FeatureRule* rule = featureRuleOf(tag);
  if (rule == nullptr) {
    *value = kFeatureUnknown;
  } else if (!rule->holds(*port)) {
    *value = kFeatureAbsent;
  } else {
    *value = featureOverride(overrides_, rule->name, port->m_DevId, IsComStarPort(name)).value_or(kFeaturePresent);
  }
  return RM_STATUS_OK;
}

RM_STATUS CCvnFeatureList::SearchSpecialHbaFeatureList(HBA_NAME name, HBA_FEATURE_TAG tag, uint32_t* value,
                                                       bool refresh) const {
  if (value == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  const FeatureRule* rule = featureRuleOf(tag);
  *value = rule == nullptr ? kFeatureUnknown : kFeatureAbsent;
  HbaPort* port = GetHbaPortObject(name);
  if (rule == nullptr || port == nullptr) return RM_STATUS_OK;

  if (refresh && rule->onDemand) refreshDriverFeatures(*port);
  if (rule->holds(*port)) *value = kFeaturePresent;
  if (log_ && rule->feature == Feature::Fennix) log_->entry(tagLine(tag, *value));
  return RM_STATUS_OK;
}

void CCvnFeatureList::fillFeatureTable(HbaPort& port) const {
  FeatureTable table;
  for (HBA_FEATURE_TAG tag = 0; tag < table.size(); ++tag) {
    uint32_t answer = kFeatureUnknown;
    if (tag < kFirstSpecialTag) {
      SearchCommonHbaFeatureList(port.m_HbaName, tag, &answer);
    } else {
      SearchSpecialHbaFeatureList(port.m_HbaName, tag, &answer, false);
    }
    table[tag] = static_cast<uint8_t>(answer);
  }
  const std::lock_guard lock(port.featureMutex);
  port.features = table;
  port.cached = true;
}

void CCvnFeatureList::refreshOnDemandDrvListFeatures(HbaPort& port) const {
  for (HBA_FEATURE_TAG tag = tagOf(Feature::Oas); tag <= tagOf(Feature::LoopTopology); ++tag) {
    uint32_t answer = kFeatureUnknown;
    SearchSpecialHbaFeatureList(port.m_HbaName, tag, &answer, /*refresh=*/tag == tagOf(Feature::Oas));
    store(port, tag, answer);
  }
}

std::optional<bool> CCvnFeatureList::processFact(HBA_NAME name, HBA_FEATURE_TAG tag) const {
  switch (Feature{tag}) {
    case Feature::OsSupportsSriov: return IsSriovSupportedByOs();
    case Feature::SecureMgmt: return m_bInit && secureManagement_;
    case Feature::ReadOnlyRoot: return m_bInit && readOnlyRoot_;
    case Feature::BrevikCna: return is_Brevik_CNA(name);
    default: return std::nullopt;
  }
}

bool CCvnFeatureList::managerAnswersFor(const HbaPort* port) const {
  return (port == nullptr || port->isFcoe()) && manager_ && manager_->IsInit();
}

void CCvnFeatureList::logAnswers(const char* heading, const HbaPort& port, std::span<const uint8_t> answers) const {
  if (!log_) return;
  std::string text = formatText("[GetHbaFeatureList] %s %u", heading, port.board);
  for (HBA_FEATURE_TAG tag = 0; tag < answers.size(); ++tag) {
    if (const FeatureRule* rule = featureRuleOf(tag))
      text += formatText("\ntag[%s:%u]:%x", rule->name, tag, answers[tag]);
  }
  log_->entry(text);
}

RM_STATUS CCvnFeatureList::GetHbaFeature(HBA_NAME name, HBA_FEATURE_TAG tag, uint32_t* value) {
  if (value == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (tag >= kFeatureTagCount) return RM_STATUS_ERROR_ARG;
  if (!m_bInit) InitFeatureList();
  if (const CnaFunction* function = manager_ ? manager_->GetCnaFunctionFromCurrentMAC(name) : nullptr) {
    const CacheLock lock;
    name = function->HbaName;
  }
  if (const auto fact = processFact(name, tag)) {
    *value = *fact ? kFeaturePresent : kFeatureAbsent;
    return RM_STATUS_OK;
  }

  HbaPort* port = GetHbaPortObject(name);
  if (managerAnswersFor(port)) {
    return manager_->isDravon(name) ? manager_->GetCNAFeature(name, tag, value) : RM_STATUS_ERROR_NOT_VORKAD_PORT;
  }
  if (port == nullptr) return RM_STATUS_ERROR;

  const auto cached = cachedTable(*port);
  if (cached && IsOnDemandDrvListFeature(tag)) {
    SearchSpecialHbaFeatureList(name, tag, value, /*refresh=*/true);
    store(*port, tag, *value);
    return RM_STATUS_OK;
  }
  if (cached) {
    *value = (*cached)[tag];
  } else {
    FeatureTable table;
    if (const RM_STATUS status = GetHbaFeatureList(name, table.size(), table.data())) return status;
    *value = table[tag];
  }
  if (log_) {
    log_->entry(formatText("[GetHbaFeature] %s %u\n", cached ? "Cached. Board" : "Board", port->board) +
                tagLine(tag, *value));
  }
  return RM_STATUS_OK;
}

RM_STATUS CCvnFeatureList::GetHbaFeatureList(HBA_NAME name, uint32_t size, uint8_t* answers) {
  if (answers == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (size > kFeatureTagCount) return RM_STATUS_ERROR_ARG;
  if (!m_bInit) InitFeatureList();

  HbaPort* port = GetHbaPortObject(name);
  if (managerAnswersFor(port)) {
    return manager_->isDravon(name) ? manager_->GetCNAFeatureList(name, size, answers)
                                    : RM_STATUS_ERROR_NOT_VORKAD_PORT;
  }
  if (port == nullptr) return RM_STATUS_ERROR;

  const bool cached = cachedTable(*port).has_value();
  if (cached) {
    refreshOnDemandDrvListFeatures(*port);
  } else {
    fillFeatureTable(*port);
  }
  std::copy_n(cachedTable(*port)->begin(), size, answers);
  logAnswers(cached ? "Cached. Board" : "Board", *port, {answers, size});
  return RM_STATUS_OK;
}

bool boardHasFeature(uint32_t board, Feature feature) {
  HBA_NAME wwpn{};
  return CvnGetWwpn(board, &wwpn) == RM_STATUS_OK && hasFeature(wwpn, feature);
}

bool boardLacksFeature(uint32_t board, Feature feature) {
  HBA_NAME wwpn{};
  return CvnGetWwpn(board, &wwpn) == RM_STATUS_OK && lacksFeature(wwpn, feature);
}

}  // namespace hbarm

// Every exported call comes through here, so what the first build may throw stops here.
RM_STATUS _IntGetHBAFeature(HBA_NAME name, uint32_t tag, uint32_t* value) try {
  return hbarm::gMainFeatureList.GetHbaFeature(name, tag, value);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS _IntGetHBAFeatureList(HBA_NAME name, uint32_t size, uint8_t* answers) try {
  return hbarm::gMainFeatureList.GetHbaFeatureList(name, size, answers);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

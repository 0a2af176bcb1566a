// The life of the port model and of the converged manager. The answers are in model/feature_answers.cpp.
#include "runtime/registry/feature_list.h"

#include <hlk/driver_info.h>

#include "base/scope_exit.h"
#include "base/text.h"
#include "cna/manager/manager.h"
#include "runtime/pause.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/model/feature_rules.h"
#include "runtime/registry/model/port_discovery.h"
#include "runtime/registry/port_queries.h"
#include "runtime/settings/repository.h"
#include "runtime/tracing/feature_log.h"

namespace hbarm {
namespace {

constexpr char kConvergedLogPath[] = "/etc/cim/vorkad/cnaboardmgmt.log";

// A port that was not found counts as not SLI-4.
bool isSli4(const HbaPort* port) { return port != nullptr && port->sliMode == HLK_SLI_4; }

}  // namespace

CCvnFeatureList gMainFeatureList;

CCvnFeatureList::CCvnFeatureList() : log_(openFeatureLog()) {}

CCvnFeatureList::CCvnFeatureList(const CCvnFeatureList& /*other*/) {}

CCvnFeatureList& CCvnFeatureList::operator=(const CCvnFeatureList& other) {
  // Without this test, assigning the list to itself would empty it.
  if (this != &other) ClearFeatureList();
  return *this;
}

CCvnFeatureList::~CCvnFeatureList() { ClearFeatureList(); }

void CCvnFeatureList::InitFeatureList() {
  // This test stands before the lock, so a call made from within buildModel turns back instead of
  // locking the mutex twice. The caller returns after the pause whether or not the model is
  // finished.
  if (initialising_) {
    if (log_) {
      log_->comment(
          "[InitFeatureList]***Someone else is calling this routine !!! Return now & let the other thread finish. ");
    }
    cvn_usleep(500 * kMillisecond);
    return;
  }
  const std::lock_guard lock(buildMutex_);
  // Threads that passed the first test together are serialised by the mutex, and the later one
  // finds the model built.
  if (m_bInit) return;
  initialising_ = true;
  // The flag is cleared even when buildModel throws; m_bInit is then still false, so a later call
  // tries again.
  const ScopeExit finished([this] { initialising_ = false; });
  buildModel();
  m_bInit = true;
}

void CCvnFeatureList::buildModel() {
  m_AdapterCount = CvnGetVorkadBoardCount();
  if (log_) log_->comment(formatText("[InitFeatureList]m_bInit: false. m_AdapterCount = %u", m_AdapterCount));
  model_ = discoverPorts(m_AdapterCount, log_.get());
  overrides_ = parseFeatureOverrides();
  sriovByOs_ = is_Sriov_SupportedByOs();
  secureManagement_ = is_SecureMgmt_Enabled();
  readOnlyRoot_ = IsReadOnlyFS();
  // The model is passed in directly, since model() gives null until m_bInit is set after the
  // build.
  InitHBAMgmt(*model_);
}

void CCvnFeatureList::dropModel() {
  // Cleared first, so that model() gives null before the model is destroyed. Ports handed out
  // earlier belong to the model and go with it.
  m_bInit = false;
  m_AdapterCount = 0;
  manager_.reset();
  model_.reset();
  overrides_.clear();
}

void CCvnFeatureList::discardEmptyModel() {
  if (m_bInit && m_AdapterCount == 0) dropModel();
}

RM_STATUS CCvnFeatureList::ClearFeatureList() {
  dropModel();
  // The log was opened by the constructor and is null from here on, hence the tests before its
  // use.
  log_.reset();
  return RM_STATUS_OK;
}

RM_STATUS CCvnFeatureList::InitCNAMgmt(uint8_t force) {
  if (manager_ && force != 0) {
    manager_.reset();
    if (const PortModel* built = model()) {
      // The ports outlive the manager, so their mapping flags are reset before a new one is made.
      for (HbaPort* port : built->ports) port->fcoeMapped = false;
    }
  }
  // A manager that failed to initialise is kept, so a call without force reports the error again,
  // and only a forced one makes a new manager.
  if (!manager_) manager_ = std::make_unique<CCvnCNAMgmt>(this, kConvergedLogPath);
  return manager_->IsInit() ? RM_STATUS_OK : RM_STATUS_ERROR;
}

const PortModel* CCvnFeatureList::model() const { return m_bInit ? model_.get() : nullptr; }

const HbaPortSet* CCvnFeatureList::GetHbaPortList() const {
  const PortModel* built = model();
  return built != nullptr ? &built->ports : nullptr;
}

HbaPort* CCvnFeatureList::GetHbaPortObject(const HBA_NAME& wwpn) const {
  const PortModel* built = model();
  if (built == nullptr) return nullptr;
  const auto found = built->byWwpn.find(wwpn);
  return found != built->byWwpn.end() ? found->second : nullptr;
}

HbaPort* CCvnFeatureList::GetHbaPortObject(uint32_t board) const {
  const PortModel* built = model();
  // The byBoard map owns the ports, and callers get a plain pointer they must not delete.
  return built != nullptr && built->byBoard.contains(board) ? built->byBoard.at(board).get() : nullptr;
}

uint32_t CCvnFeatureList::GetPortNumber(uint32_t board) const {
  const HbaPort* port = GetHbaPortObject(board);
  return port != nullptr ? port->portNumber : kNoPortNumber;
}

bool CCvnFeatureList::IsComStarPort(const HBA_NAME& wwpn) const {
  const HbaPort* port = GetHbaPortObject(wwpn);
  return port != nullptr && runsTargetDriver(*port);
}

bool CCvnFeatureList::IsSLI4(const HBA_NAME& wwpn) const { return isSli4(GetHbaPortObject(wwpn)); }

bool CCvnFeatureList::IsSLI4(uint32_t board) const { return isSli4(GetHbaPortObject(board)); }

}  // namespace hbarm

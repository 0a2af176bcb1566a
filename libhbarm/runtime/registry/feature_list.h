#pragma once

#include <hlk/discovery.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "runtime/registry/model/feature_overrides.h"
#include "runtime/registry/port_model.h"

namespace hbarm {

class CCvnCNAMgmt;

/// Owns the port model, the converged manager and the feature log, and answers feature questions from them. The model
/// is built aside and published whole, so readers take no lock; until then they find no port.
class CCvnFeatureList {
 public:
  CCvnFeatureList();
  /// A copy is empty, and an assignment empties its target.
  CCvnFeatureList(const CCvnFeatureList&);
  CCvnFeatureList& operator=(const CCvnFeatureList&);
  virtual ~CCvnFeatureList();

  /// Builds the model unless it stands. A caller that finds another at it pauses half a second and returns.
  void InitFeatureList();
  /// Drops a model that was built before there were boards. The feature log stays open.
  void discardEmptyModel();
  RM_STATUS InitCNAMgmt(uint8_t force);
  RM_STATUS ClearFeatureList();

  bool IsInit() const { return m_bInit; }
  CCvnCNAMgmt* GetCNAMgmt() const { return manager_.get(); }
  /// Null while there is no model.
  const HbaPortSet* GetHbaPortList() const;
  HbaPort* GetHbaPortObject(const HBA_NAME& wwpn) const;
  HbaPort* GetHbaPortObject(uint32_t board) const;
  uint32_t GetPortNumber(uint32_t board) const;
  bool IsComStarPort(const HBA_NAME& wwpn) const;
  bool IsSLI4(const HBA_NAME& wwpn) const;
  bool IsSLI4(uint32_t board) const;
  bool IsRunningInVM() const { return false; }
  bool IsSriovSupportedByOs() const { return m_bInit && sriovByOs_; }

  RM_STATUS GetHbaFeature(HBA_NAME name, HBA_FEATURE_TAG tag, uint32_t* value);
  RM_STATUS GetHbaFeatureList(HBA_NAME name, uint32_t size, uint8_t* answers);
  RM_STATUS SearchCommonHbaFeatureList(HBA_NAME name, HBA_FEATURE_TAG tag, uint32_t* value) const;
  RM_STATUS SearchSpecialHbaFeatureList(HBA_NAME name, HBA_FEATURE_TAG tag, uint32_t* value, bool refresh) const;
  static bool IsOnDemandDrvListFeature(HBA_FEATURE_TAG tag);
  /// "notfound" for a tag without a name.
  static const char* ConvertTagToString(HBA_FEATURE_TAG tag);

 private:
  const PortModel* model() const;
  void buildModel();
  void dropModel();
  std::optional<bool> processFact(HBA_NAME name, HBA_FEATURE_TAG tag) const;
  bool managerAnswersFor(const HbaPort* port) const;
  void refreshOnDemandDrvListFeatures(HbaPort& port) const;
  void fillFeatureTable(HbaPort& port) const;
  void logAnswers(const char* heading, const HbaPort& port, std::span<const uint8_t> answers) const;

  uint32_t m_AdapterCount = 0;
  std::atomic<bool> m_bInit = false;
  std::atomic<bool> initialising_ = false;
  std::mutex buildMutex_;
  std::vector<CSubFeatureList> overrides_;
  std::unique_ptr<HBAFeatureLogFile> log_;
  std::unique_ptr<PortModel> model_;
  std::unique_ptr<CCvnCNAMgmt> manager_;
  bool sriovByOs_ = false;
  bool secureManagement_ = false;
  bool readOnlyRoot_ = false;
};

extern CCvnFeatureList gMainFeatureList;

/// The discovery records of the last build, by board number.
extern HLK_BRD_INFO brdInfoFeatureMgmt[MAXHOSTADAPTERS];

}  // namespace hbarm

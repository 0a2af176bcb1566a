#pragma once

#include <hbarm/converged.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cna/model/event_log.h"
#include "cna/model/function.h"
#include "cna/model/port.h"
#include "runtime/registry/port_model.h"
#include "runtime/steady_clock.h"

namespace hbarm {

class CCvnCNAMgmt;
struct FunctionKind;

/// What a controller says about itself, under the names of its properties.
struct ControllerProperties {
  std::string ActiveFirmwareVersion;
  std::string FirmwareVersionOnFlash;
  std::string BIOSVersion;
  std::string BootCodeVersion;
  uint32_t FirmwareStatus = 0;  ///< 1 ready, 2 unknown, 3 working, 4 degraded, 5 critical, 6 failed.
  std::string Manufacturer;
  std::string ModelNumber;
  std::string Description;
  std::string Capabilities;
  std::string IPLFileName;
  std::string NCSIVersion;
  std::string FCoEUniversalVersion;
  std::string FCoEx86BIOSVersion;
  std::string FCoEEFIVersion;
  std::string FCoEFCODEVersion;
  std::string UEFIBIOSVersion;
  std::string UEFINICVersion;
  std::string UEFIFCODEVersion;
  std::string UEFISCSIVersion;
  std::string PHYConfigurationId;
  std::string PHYFirmwareVersion;
  std::string PXEBIOSVersion;
  std::string VorkadSerialNumber;
  std::string OEMSerialNumber;
  uint32_t PersonalityManagementWord = 0;
  std::string PCIExpressLinkSpeed = "N/A";
  std::string PCIExpressBusWidth = "N/A";
  std::string PortControllerName;
  std::string ControllerType;
  std::string ProtocolSupported;
  uint32_t MaxSupportedController = 0;
};

/// The ASIC generations, as the digit that names them.
namespace generation {
inline constexpr char kBrevik = '0';
inline constexpr char kDravon = '2';
inline constexpr char kQuessa = '3';
inline constexpr char kVellor = '4';
}  // namespace generation

/// Whether properties that were read at that time, if ever, may still be served from the cache.
inline bool isFresh(std::optional<SteadyTime> readAt) {
  return readAt && steadyNow() - *readAt < std::chrono::seconds(3);
}

/// One converged controller with its ports and functions. Its name is its serial number. CacheLock guards what it
/// caches.
class CnaAdapter : public AdapterBase, public ControllerProperties {
 public:
  /// In the order of their PortNameNumber.
  using Ports = std::vector<std::unique_ptr<CnaPort>>;

  struct Temperature {
    uint32_t word() const { return uint32_t{warning} << 16 | uint32_t{critical} << 8 | degrees; }

    uint8_t degrees = 0;
    uint8_t critical = 0;
    uint8_t warning = 0;
  };

  /// `logFile` may be null.
  CnaAdapter(uint32_t tag, HBAFeatureLogFile* logFile, CCvnCNAMgmt* manager);
  CnaAdapter(const CnaAdapter&) = delete;
  /// A controller cannot be duplicated: the target only forgets its own.
  CnaAdapter& operator=(const CnaAdapter& other);
  ~CnaAdapter() override;

  // adapter_init.cpp
  /// Finds the ports and functions and registers them with the manager. Each logical iSCSI HBA, and then each NIC
  /// function, takes the next board number. Failures only reach the log.
  virtual void Init(uint32_t* nextBoard);
  virtual void InitPhysicalPortMgmt();
  virtual void InitiSCSIMgmt(uint32_t* nextBoard);
  virtual void InitNICMgmt(uint32_t* nextBoard);
  virtual void InitFCoEMgmt();

  // adapter.cpp
  uint32_t GetAdapterType() const override { return 1; }
  uint32_t GetHandle() const { return m_MelvantTag; }
  const Ports* GetPortList() const { return &ports_; }
  EventLog* GetEventLogObject() { return &eventLog_; }
  bool isLoopbackSupported() const { return loopbackSupported_; }
  /// Quessa and later.
  bool isAfterDravon() const { return asicGeneration > generation::kDravon && asicGeneration <= '9'; }

  /// Reads the controller's properties, unless they are less than 3 seconds old.
  RM_STATUS GetProps();
  RM_STATUS GetAdapterPersonalityInfo(RM_PersonalityInfo* info) const;
  RM_STATUS ChangeAdapterPersonality(const char* personality) const;
  RM_STATUS GetVNTagState(uint32_t* state) const;
  RM_STATUS SetVNTagState(uint32_t state) const;
  RM_STATUS EraseConfig() const;

  // adapter_dump.cpp
  /// Writes into the adapter's own log, which is the one that the manager passes.
  void WriteDebug(HBAFeatureLogFile* logFile) const;

  std::vector<std::unique_ptr<NIC>> nics;
  std::vector<std::unique_ptr<iSCSI>> iscsis;
  std::vector<std::unique_ptr<FCoE>> fcoes;
  uint32_t logicalHbaCount = 0;
  CnaFunction* function0 = nullptr;
  char asicGeneration = generation::kDravon;
  bool isBrevikCna = false;
  bool isVellor = false;
  Temperature temperature;

 protected:
  // An enumeration that knows more about ports and NIC functions than their GetProps reads supplies its own kinds.
  virtual std::unique_ptr<CnaPort> makePort(uint32_t tag) const;
  virtual std::unique_ptr<NIC> makeNic(uint32_t tag) const;

 private:
  BoardLog boardLog() const { return BoardLog(log); }

  bool lacksName() const { return name.empty() || name == "0"; }

  void readLoopbackSupport();
  void adopt(CnaFunction& function, size_t instance);
  void addLogicalHbas(iSCSI& function, uint32_t* nextBoard);
  void exchangeWithFcPort(HbaPort& fcPort, CnaPort& port);
  void addFcoeFunction(const HbaPort& fcPort, CnaPort& port);
  void tieToPort(CnaFunction& function, const FunctionKind& kind);
  void scanVpd(CnaFunction& function, const FunctionKind& kind);
  void setDefaultThresholds(uint8_t warning);
  void learnGeneration(const CnaFunction& function, const FunctionKind& kind);
  void noteFunction0(CnaFunction& function);
  void noteBaseMac(const NIC& function);
  void setDefaultModel();
  void noteMakersNic(const NIC& function);
  void takeModelFromPorts();
  void takeGenerationFromDescription();

  uint32_t m_MelvantTag;
  CCvnCNAMgmt* manager_;
  Ports ports_;
  EventLog eventLog_;
  std::array<uint8_t, 6> baseMac_{};  ///< The lowest of its NIC functions' addresses.
  std::string baseMacText_;
  bool loopbackSupported_ = false;
  bool generationKnown_ = false;
  bool pcieTextsFromFcPort_ = false;
  std::optional<SteadyTime> lastRefreshTime_;
  RM_STATUS lastRefreshResult_ = RM_STATUS_OK;
  /// What an assignment took out of the lists. The manager may still point to it.
  std::vector<std::shared_ptr<void>> retired_;
};

}  // namespace hbarm

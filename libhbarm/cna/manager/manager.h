#pragma once

#include <hbarm/converged.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cna/model/board_log.h"
#include "runtime/registry/port_model.h"
#include "runtime/threads/thread_lock.h"

namespace hbarm {

class CCvnFeatureList;
class CnaAdapter;
class CnaFunction;
class CnaPort;

/// The registry of converged adapters, and the one door to them. The registries are written during construction only,
/// so they are read without a lock.
class CCvnCNAMgmt {
 public:
  /// Enumerates the adapters and writes the board report to `logPath`, which may be null.
  CCvnCNAMgmt(CCvnFeatureList* owner, const char* logPath);
  /// Adapters cannot be shared: a copy is empty and uninitialised, and assignment takes nothing.
  CCvnCNAMgmt(const CCvnCNAMgmt& other);
  CCvnCNAMgmt& operator=(const CCvnCNAMgmt& /*other*/) { return *this; }
  ~CCvnCNAMgmt();

  bool IsInit() const { return initialised_; }
  bool IsZARIRunning() const { return false; }
  uint32_t GetCnaCount() const { return 0; }
  uint32_t GetFCoECount() const { return fcoeCount_; }
  uint32_t GetiSCSICount() const { return iscsiCount_; }
  uint32_t GetNICCount() const { return nicCount_; }

  // For an adapter's Init. The first function under a key keeps it.
  void registerName(HBA_NAME name, CnaFunction& function);
  void registerCurrentMac(HBA_NAME mac, CnaFunction& function);
  void registerBoard(uint32_t board, CnaFunction& function);

  // Null for an unknown key.
  CnaFunction* GetCnaFunction(HBA_NAME name) const;
  CnaFunction* GetCnaFunction(uint32_t board) const;
  CnaFunction* GetCnaFunctionFromCurrentMAC(HBA_NAME mac) const;
  CnaAdapter* GetCnaAdapter(HBA_NAME name) const;
  CnaAdapter* GetCnaAdapter(uint32_t board) const;
  CnaPort* GetCnaPort(HBA_NAME name) const;
  CnaPort* GetCnaPort(uint32_t board) const;

  RM_STATUS GetBoardNum(HBA_NAME name, uint32_t* board) const;
  RM_STATUS GetAddress(uint32_t board, HBA_NAME* name) const;
  RM_STATUS GetTags(HBA_NAME name, uint32_t* adapterTag, uint32_t* functionTag, uint32_t* logicalTag,
                    uint32_t* index) const;
  RM_STATUS GetPortDiscoConfigTags(HBA_NAME name, uint32_t* adapterTag, uint32_t* portTag) const;
  RM_STATUS GetPortDiscoConfigTags(uint32_t board, uint32_t* adapterTag, uint32_t* portTag) const;
  RM_STATUS GetSerialNumber(HBA_NAME name, uint8_t* buffer, uint32_t size) const;
  RM_STATUS GetCnaFunctionsOnPort(HBA_NAME name, HBA_NAME* names, uint32_t* count) const;
  RM_STATUS GetEventLogs(HBA_NAME name, _RM_CNA_EVENT_LOG* log) const;
  RM_STATUS ClearEventLogs(HBA_NAME name) const;
  RM_STATUS SetZARIDebugLevel(uint32_t level) const;

  /// For an FCoE function this can take the port's short-task lock, which the caller must not hold.
  RM_STATUS RefreshCNAAttrs(HBA_NAME name, uint32_t what);
  bool GetAdapterAttrs(HBA_NAME name) const;
  bool GetMelvantAttrs(HBA_NAME name) const { return GetAdapterAttrs(name); }
  bool GetPhysicalAttrs(HBA_NAME name) const;

  // report.cpp
  void WriteDebug() const;

  // attributes.cpp
  RM_STATUS GetCNAAttrString(HBA_NAME name, uint32_t tag, uint8_t* buffer, uint32_t size) const;
  /// RM_ATTR_PHYSICAL_PORT_STATE can take the short-task lock of an FCoE function on the same port.
  RM_STATUS GetCNAAttrInt32(HBA_NAME name, uint32_t tag, uint32_t* value) const;
  RM_STATUS GetCNAAttrInt64(HBA_NAME name, uint32_t tag, uint64_t* value) const;
  RM_STATUS ReadPCIRegisters(HBA_NAME name, uint8_t* buffer, uint32_t size) const;
  std::string getHWRevFromPCIRegs(HBA_NAME name) const;

  // port_speed.cpp
  RM_STATUS GetPortSpeed(HBA_NAME name, char* buffer, uint32_t tag, uint32_t* unused);

  // features.cpp
  RM_STATUS GetCNAFeature(HBA_NAME name, uint32_t tag, uint32_t* value);
  RM_STATUS GetCNAFeatureList(HBA_NAME name, uint32_t size, uint8_t* table);
  /// Lets the next time-limited refresh run at once.
  void forceNextRefresh();

  // probes.cpp. What cannot be read counts as false, except for IsMCSupported.
  bool isiSCSI(HBA_NAME name) const;
  /// Not a NIC with RoCE.
  bool isNIC(HBA_NAME name) const;
  bool isRoCE(HBA_NAME name) const;
  /// Also an FCoE port that only the Fibre Channel model knows.
  bool isFCoE(HBA_NAME name) const;
  /// A converged function of any kind.
  bool isDravon(HBA_NAME name) const;
  bool is_NIC_FCoE_Combo(HBA_NAME name) const;
  bool is_NIC_iSCSI_Combo(HBA_NAME name) const;
  bool is_NIC_Only_Combo(HBA_NAME name) const;
  bool Is1GInterface(HBA_NAME name) const;
  bool IsUMCenabled(HBA_NAME name) const;
  bool IsMultiChannelActive(HBA_NAME name) const;
  bool IsMultiChannelConfigured(HBA_NAME name) const;
  bool IsMCSupported(HBA_NAME name) const;
  bool IsOemVpAvailable(HBA_NAME name) const;
  bool IsDCBAvailable(HBA_NAME name) const;
  bool IsETSAvailable(HBA_NAME name) const;
  bool IsQCNAvailable(HBA_NAME name) const;
  bool IsPortRemoveAvailable(HBA_NAME name) const;
  bool IsLinkReconfigAvailable(HBA_NAME name) const;
  bool IsAdapterSRIOVEnabled(HBA_NAME name) const;
  bool isLinkUpOnAnySiblingPortFuncs(HBA_NAME name) const;

  // settings.cpp
  RM_STATUS Beaconing(HBA_NAME name, uint8_t op, RM_BEACON_STATE* state) const;
  RM_STATUS CNALoopback(HBA_NAME name, RM_DIAG_TEST test, uint32_t cycles, uint32_t stopOnErrors, uint32_t infinite,
                        char* pattern, rm_diag_results* results) const;
  RM_STATUS MDIOSelfTest(HBA_NAME name, rm_diag_results* results) const;
  RM_STATUS TDRTest(HBA_NAME name, rm_diag_results* results, _RM_TDR_RESULTS* tdr) const;
  RM_STATUS GetAdapterPersonalityInfo(HBA_NAME name, RM_PersonalityInfo* info) const;
  RM_STATUS ChangeAdapterPersonality(HBA_NAME name, const char* personality) const;
  /// Reads the throttle into `value`, or with a non-zero `op` sets it from there.
  RM_STATUS TxThrottle(HBA_NAME name, uint8_t op, uint32_t* value) const;
  RM_STATUS SetVNTagState(HBA_NAME name, uint32_t state) const;
  RM_STATUS SetVNTagConfigInfo(HBA_NAME name, const rmvntagconfigInfo* config) const;
  RM_STATUS SetPhyPortSpeed(HBA_NAME name, const char* speed, RM_PHY_SPEED_MODE mode, int cableLength) const;

 private:
  /// A name's key is its eight bytes as one number of the host.
  using FunctionsByName = std::map<uint64_t, CnaFunction*>;

  void InitMelvantMgmt();
  void groupBySerialNumber();
  bool refreshIsDue(const CnaFunction& function);
  BoardLog log() const { return BoardLog(logFile_.get()); }

  CCvnFeatureList* owner_ = nullptr;
  std::unique_ptr<HBAFeatureLogFile> logFile_;
  bool initialised_ = false;

  std::vector<std::unique_ptr<CnaAdapter>> adapters_;
  /// One for each serial number that several adapters share.
  AsicContainers containers_;
  FunctionsByName CnaHbaNameMap;
  FunctionsByName CnaTempMACMap;
  std::map<uint32_t, CnaFunction*> CnaBoardNumMap;
  uint32_t fcoeCount_ = 0;
  uint32_t iscsiCount_ = 0;
  uint32_t nicCount_ = 0;
  uint32_t nextBoard_ = MAXHOSTADAPTERS;

  /// Guards the flag below and every function's LastRefreshTime.
  CCvnThreadLock lock_;
  bool forceRefresh_ = false;
};

}  // namespace hbarm

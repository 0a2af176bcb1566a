#pragma once

#include <hbarm/converged.h>

#include <map>
#include <string>
#include <vector>

#include "cna/model/board_log.h"

namespace hbarm {

class CnaAdapter;
class CnaFunction;

/// One physical port of a converged adapter.
class CnaPort {
 public:
  CnaPort(uint32_t tag, HBAFeatureLogFile* log);
  CnaPort(const CnaPort&) = delete;
  /// A port cannot be duplicated: the target only loses its place in the tree.
  CnaPort& operator=(const CnaPort& other);
  virtual ~CnaPort() = default;

  // These three read nothing: an enumeration that creates adapters has to supply a port's properties.
  virtual RM_STATUS GetProps() { return RM_STATUS_OK; }
  virtual RM_STATUS UpdatePhysicalLinkStatus() { return RM_STATUS_OK; }
  virtual void ProcessANSpeedList() {}

  uint32_t GetHandle() const { return PortTag; }

  RM_BEACON_STATE GetBeaconing() const;
  RM_STATUS SetBeaconing(RM_BEACON_STATE state) const;
  RM_STATUS GetTxThrottle(uint32_t* value) const;
  RM_STATUS SetTxThrottle(uint32_t value) const;
  RM_STATUS SetVNTagConfigInfo(const rmvntagconfigInfo* config, uint32_t functionNumber) const;
  RM_STATUS SetPhyPortSpeed(const char* speed, RM_PHY_SPEED_MODE mode, int32_t cableLength) const;
  RM_STATUS EraseConfig() const;

  RM_STATUS CNALoopback(RM_DIAG_TEST test, uint32_t cycles, uint32_t stopOnErrors, uint32_t infinite, char* pattern,
                        rm_diag_results* results) const;
  RM_STATUS CNAMDIOSelfTest(rm_diag_results* results) const;
  RM_STATUS CNATDRTest(rm_diag_results* results, _RM_TDR_RESULTS* tdr) const;

  /// Adds the first `count` speeds of a list such as "1gb,10gb,25gb" to `values`, and sorts those fastest first.
  static void ANspeedVals(uint32_t count, std::string unit, const std::string* list, std::vector<uint32_t>* values);

  uint32_t PortTag;
  uint32_t PortState = 1;  ///< 0: disabled.
  uint32_t BeaconState = 0;
  std::string PortName;
  std::string InterfaceType;
  int32_t InstanceNumber = -1;
  int32_t PortNumber = -1;
  int32_t PortNameNumber = -1;
  std::string SerialNumber;
  uint32_t PhysicalLinkStatus = 0;
  bool copperPhy = false;

  // Of the FCoE function, if the port has one.
  std::string model;
  HBA_NAME FCoEWWPN{};
  uint32_t BoardNumber = RM_NO_BOARD;
  uint32_t FCoEPortState = 0;
  std::string fcoeLinkSpeed = "Not Available";

  std::vector<CnaFunction*> functions;
  uint32_t nicCount = 0;
  uint32_t iscsiCount = 0;
  uint32_t fcoeCount = 0;
  CnaAdapter* Adapter = nullptr;
  BoardLog FeatureLog;

  // Values that only pass through, by attribute tag. The constructor makes every row there is.
  std::map<uint32_t, std::string> texts;
  std::map<uint32_t, uint32_t> numbers;
  std::map<uint32_t, uint64_t> wideNumbers;
};

}  // namespace hbarm

// The PCI functions of a converged adapter. Each is a cache of what its last GetProps read and its adapter set.
#pragma once

#include <hbarm/converged.h>
#include <hbarm/mal/function.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cna/model/board_log.h"
#include "runtime/steady_clock.h"

namespace hbarm {

class CnaAdapter;
class CnaPort;

class CnaFunction {
 public:
  CnaFunction(const CnaFunction&) = delete;
  CnaFunction& operator=(const CnaFunction&) = delete;
  virtual ~CnaFunction() = default;

  virtual RM_STATUS GetProps(bool full) = 0;
  /// One of RM_CNA_TYPE_.
  virtual uint32_t GetCNAType() const = 0;
  uint32_t GetHandle() const { return FunctionTag; }
  /// Writes 256 bytes whatever the length.
  virtual RM_STATUS ReadPCIRegisters(uint8_t* buffer, uint32_t length) = 0;
  virtual RM_STATUS EraseConfig() = 0;
  virtual RM_STATUS UpdateLogicalLinkStatus() = 0;

  uint8_t revisionId() const { return static_cast<uint8_t>(PciClassRevision); }

  uint32_t FunctionTag;  ///< An FCoE function is not in the tree, and has its port's.
  int32_t InstanceNumber = -1;
  int32_t PortNumber = -1;
  int32_t PortNameNumber = -1;
  std::string DriverName;
  std::string DriverVersion;
  std::string PermanentMACAddress;
  uint32_t LogicalLinkStatus = 0;
  std::string MACAddress;
  HBA_NAME HbaName{};
  uint32_t MaxMTUSize = 8342;
  uint16_t DeviceID = 0;
  uint16_t VendorID = 0;
  uint16_t SubsysVendorID = 0;
  uint16_t SubsysDeviceID = 0;
  uint32_t PciClassRevision = 0;
  uint32_t Bus = 0;
  uint16_t Device = 0;
  uint16_t Function = 0;  ///< Device number * 8 + function number.
  std::string SerialNumber;
  CnaPort* Port = nullptr;
  CnaAdapter* Adapter = nullptr;
  BoardLog FeatureLog;
  std::optional<SteadyTime> LastRefreshTime;  ///< Under the manager's lock.
  bool SkipFullRefresh = false;
  uint32_t vNICEnabled = 0;
  std::string vNICName;
  uint32_t OuterVLANID = 0;
  uint32_t MinBandwidth = 0;  ///< Both in units of 10 Mbit/s.
  uint32_t MaxBandwidth = 0;
  HBA_NAME CurrentMacName{};

 protected:
  CnaFunction(uint32_t tag, HBAFeatureLogFile* log) : FunctionTag(tag), FeatureLog(log) {}

  /// Names the function after its two MAC addresses. Each stands in for the other when that is all zero.
  void takeNames(const uint8_t* permanentMac, const uint8_t* currentMac);
  void takeIdentity(const MAL_PCI_IDENTITY& pci, const uint8_t* configSpace, const MAL_DRIVER_INFO& driver,
                    const MAL_VNIC_INFO& vnic);
};

class NIC : public CnaFunction {
 public:
  NIC(uint32_t tag, HBAFeatureLogFile* log) : CnaFunction(tag, log) {}

  /// Reads nothing: an enumeration that creates adapters has to supply a NIC's identity.
  RM_STATUS GetProps(bool /*full*/) override { return RM_STATUS_OK; }
  uint32_t GetCNAType() const override { return RoCE == 1 ? RM_CNA_TYPE_ROCE : RM_CNA_TYPE_NIC; }
  RM_STATUS ReadPCIRegisters(uint8_t* buffer, uint32_t length) override;
  RM_STATUS EraseConfig() override;
  RM_STATUS UpdateLogicalLinkStatus() override;

  std::string IfName;
  std::string linkSpeed = "Not Available";
  uint32_t MinBitsPerSec = 0;  ///< Both in units of 100 Mbit/s.
  uint32_t MaxBitsPerSec = 0;
  uint32_t CurrentMTUSize = 1500;
  uint32_t BoardNumber = MAXHOSTADAPTERS;
  /// Texts that only pass through, by attribute tag.
  std::map<uint32_t, std::string> texts{{RM_ATTR_CIM_CAPABILITIES, ""},
                                        {RM_ATTR_CIM_ENABLED_CAPABILITIES, ""},
                                        {RM_ATTR_CIM_LINK_TECHNOLOGY, ""},
                                        {RM_ATTR_CIM_PROTOCOL_IF_TYPE, ""}};
  uint32_t SRIOVEnable = 0;
  std::string AvailNetBootTypes;
  std::string NetworkBootType;
  uint32_t NetworkBootState = 1;
  uint32_t VEPAState = 0;
  uint32_t RoCE = 0;
};

struct iSCSILogicalHBA {
  uint32_t tag = 0;
  int32_t InstanceNumber = -1;
  HBA_NAME name{};
  uint32_t BoardNumber = MAXHOSTADAPTERS;
};

/// It has no board number of its own: its logical HBAs have.
class iSCSI : public CnaFunction {
 public:
  iSCSI(uint32_t tag, HBAFeatureLogFile* log) : CnaFunction(tag, log) {}

  RM_STATUS GetProps(bool full) override;
  uint32_t GetCNAType() const override { return RM_CNA_TYPE_ISCSI; }
  RM_STATUS ReadPCIRegisters(uint8_t* buffer, uint32_t length) override;
  RM_STATUS EraseConfig() override;
  RM_STATUS UpdateLogicalLinkStatus() override;
  std::string getMACAddress() const { return MACAddress; }

  uint32_t PortSpeed = 0;
  uint32_t PortMaxSpeed = 0;  ///< One of the SNIA's speed bits.
  int32_t LDTO = 0;
  int32_t DefaultETO = 90;
  uint32_t MaxCDBLength = 16;
  uint32_t ActivePort = 0;
  uint32_t iSCSIBIOSEnable = 1;
  std::string portSpeedText = "Not Available";
  std::string portMaxSpeedText = "10 Gbit/sec";
  std::vector<iSCSILogicalHBA> logicalHbas;

 private:
  void readPhysicalProperties();
};

class FCoE : public CnaFunction {
 public:
  FCoE(HBA_NAME wwpn, HBAFeatureLogFile* log) : CnaFunction(0, log) { HbaName = wwpn; }

  /// Takes the port's short-task lock.
  RM_STATUS GetProps(bool full) override;
  uint32_t GetCNAType() const override { return RM_CNA_TYPE_FCOE; }
  RM_STATUS ReadPCIRegisters(uint8_t* /*buffer*/, uint32_t /*length*/) override {
    return RM_STATUS_ERROR_NOT_SUPPORTED;
  }
  RM_STATUS EraseConfig() override { return RM_STATUS_ERROR_NOT_SUPPORTED; }
  RM_STATUS UpdateLogicalLinkStatus() override { return GetProps(true); }

  uint32_t BoardNumber = RM_NO_BOARD;  ///< That of its Fibre Channel port.
};

/// "10Gb" as "10 Gbit/sec" and "100Mb" as "100 Mbit/sec"; `otherwise` for a text with neither unit.
std::string spellOutSpeed(std::string speed, const std::string& otherwise = "Not Available");

}  // namespace hbarm

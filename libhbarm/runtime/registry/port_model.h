// The library's own picture of the Fibre Channel hardware: ports, the adapters that they form, and the boards that
// carry several adapters under one serial number.
#pragma once

#include <hbarm/types.h>

#include <array>
#include <atomic>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/registry/feature_tags.h"
#include "runtime/wwn.h"

namespace hbarm {

class AsicContainerBase;
class HBAFeatureLogFile;
class HbaAdapter;

inline constexpr uint32_t kNoPortNumber = 0xFFFFFFFF;

enum class PortType : uint8_t { PlainFc = 0, MelvantFcoe = 1, BrevikFc = 2, BrevikFcoe = 3, Fennix = 4 };

/// Ascending; equal keys stay in the order of their insertion.
struct BySortKey {
  template <class T>
  bool operator()(const T* a, const T* b) const {
    return a->sortKey < b->sortKey;
  }
};

using FeatureTable = std::array<uint8_t, kFeatureTagCount>;

/// One board of the driver interface.
struct HbaPort {
  HbaPort() { features.fill(kFeatureUnknown); }

  bool isFcoe() const { return m_PortType == PortType::MelvantFcoe || m_PortType == PortType::BrevikFcoe; }
  bool isBrevikFcOrFennix() const { return m_PortType == PortType::BrevikFc || m_PortType == PortType::Fennix; }

  /// Takes the link texts from the link control and status word. RM_STATUS_ERROR for a speed that has no text.
  RM_STATUS SetPCIELinkStatusCtlRegs(uint32_t word);

  uint32_t board = RM_NO_BOARD;
  HBA_NAME m_HbaName{};
  HBA_NAME m_DefaultWWPN{};  ///< An FCoE function's factory name.
  uint32_t portNumber = kNoPortNumber;
  uint32_t portName = kNoPortNumber;  ///< A letter's character code, or a digit's value.
  std::string serialNumber;
  uint32_t family = 0xFFFFFFFF;

  uint16_t m_DevId = 0;
  uint16_t m_VendorId = 0;
  uint16_t m_SubVendorId = 0;
  uint16_t m_SubDeviceId = 0;
  uint8_t m_RevisionId = 0;
  uint32_t pciBus = 0;
  uint16_t pciDevice = 0;
  uint16_t pciDeviceFunction = 0;  ///< The slot times 8, plus the function.
  uint8_t singleFunction = 255;
  std::string linkSpeed = "N/A";
  std::string linkWidth = "N/A";
  bool linkInfoValid = false;

  uint8_t m_drvType = 0;
  uint8_t m_drvInfoVer = 0;                   ///< 0 when the driver could not be asked.
  std::atomic<uint64_t> m_drvFeatureList{0};  ///< Follows the driver while other threads read it.
  uint32_t sliMode = 3;
  bool extendedMailbox = false;

  bool vpdValid = false;  ///< Also set when a converged adapter has supplied the texts.
  bool portNumberValid = false;
  bool oemPlatform = false;
  bool fcoeMapped = false;  ///< A converged adapter has claimed the port as one of its functions.
  std::string vpdModel;
  std::string vpdV3;
  uint32_t vpdPortNumber = kNoPortNumber;  ///< The port's label.
  std::string vpdSerial;

  HbaAdapter* adapter = nullptr;
  PortType m_PortType = PortType::PlainFc;
  uint32_t sortKey = 0;

  std::mutex featureMutex;  ///< Guards the two below; never held across an adapter command.
  bool cached = false;
  FeatureTable features;
};

/// The port's entry of the feature log.
std::ostream& operator<<(std::ostream& out, const HbaPort& port);

using HbaPortSet = std::multiset<HbaPort*, BySortKey>;

/// What Fibre Channel and converged adapters share.
class AdapterBase {
 public:
  AdapterBase() = default;
  AdapterBase(const AdapterBase&) = delete;
  /// An adapter's identity is never copied.
  AdapterBase& operator=(const AdapterBase&) {
    name.clear();
    return *this;
  }
  virtual ~AdapterBase() = default;
  virtual uint32_t GetAdapterType() const = 0;

  bool initialised = false;
  HBAFeatureLogFile* log = nullptr;
  std::string name;  ///< The serial number, or a generated "TSN-" name.
  uint32_t pciBus = 0;
  std::string portNameList;
  uint32_t asicNumber = 0;  ///< From 1 on a board with several ASICs, else 0.
  AsicContainerBase* container = nullptr;
  uint32_t sortKey = 0;  ///< The port name of function 0.
  int32_t oemIndicator = -1;
  bool oemIndicatorRead = false;
};

class HbaAdapter : public AdapterBase {
 public:
  HbaAdapter(std::string serialNumber, uint32_t bus) {
    name = std::move(serialNumber);
    pciBus = bus;
    oemIndicator = 0;
  }
  HbaAdapter& operator=(const HbaAdapter&) {
    ports.clear();
    return *this;
  }
  uint32_t GetAdapterType() const override { return 0; }

  HbaPortSet ports;
  HbaPort* function0 = nullptr;
  bool brevik = false;
  bool fennix = false;
};

/// The adapters that share one serial number.
class AsicContainerBase {
 public:
  explicit AsicContainerBase(std::string serialNumber) : name(std::move(serialNumber)) {}
  AsicContainerBase(const AsicContainerBase&) = delete;
  AsicContainerBase& operator=(const AsicContainerBase&) {
    name.clear();
    adapters.clear();
    return *this;
  }
  virtual ~AsicContainerBase() = default;

  std::string name;
  std::multiset<AdapterBase*, BySortKey> adapters;
};

using AsicContainers = std::map<std::string, std::unique_ptr<AsicContainerBase>>;

/// Empty, or one of the ways in which adapters say that they have none.
bool isMissingSerialNumber(std::string_view serialNumber);

/// Puts an adapter that has no container into the one of its name, which is made when needed.
void joinAsicContainer(AsicContainers& containers, AdapterBase& adapter);

/// Numbers each container's adapters from 1.
void numberAsics(const AsicContainers& containers);

/// Owns the objects above.
struct PortModel {
  HbaPort& add(std::unique_ptr<HbaPort> port);

  std::map<uint32_t, std::unique_ptr<HbaPort>> byBoard;
  std::map<HBA_NAME, HbaPort*> byWwpn;
  HbaPortSet ports;
  std::vector<std::unique_ptr<HbaAdapter>> adapters;
  AsicContainers containers;
};

}  // namespace hbarm

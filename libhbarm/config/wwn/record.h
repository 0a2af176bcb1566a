#pragma once

#include <hbarm/wwn_management.h>

#include <array>
#include <iosfwd>
#include <string>

#include "config/wwn/io_buffer.h"
#include "runtime/wwn.h"

namespace hbarm {

struct NamePair {
  bool operator==(const NamePair&) const = default;

  HBA_NAME wwpn{};
  HBA_NAME wwnn{};
};

/// A change that is written to the adapter and not yet running.
enum class PendingChange : uint32_t { None = 0, Volatile = 1, NonVolatile = 2 };

/// All the names of one board. It has no lock of its own; the manager guards it.
class CCvnWWN {
 public:
  /// For FillObject, beside the three kinds of ReadAdapterWWN.
  static constexpr uint32_t kEveryKind = 99;

  CCvnWWN() = default;
  explicit CCvnWWN(const CCvnWWN* other) : fields_(other->fields_), sliMode_(other->sliMode_) {}
  CCvnWWN(const CCvnWWN&) = delete;
  /// Leaves the SLI mode alone.
  CCvnWWN& operator=(const CCvnWWN& other) {
    fields_ = other.fields_;
    return *this;
  }
  virtual ~CCvnWWN() = default;

  /// The same board under the same port name.
  bool operator==(const CCvnWWN& other) const {
    return GetBoardNumber() == other.GetBoardNumber() && GetWWPN() == other.GetWWPN();
  }
  /// Another board, which is not the opposite of the above.
  bool operator!=(const CCvnWWN& other) const { return GetBoardNumber() != other.GetBoardNumber(); }

  /// Reads names from the adapter. The result is that of the last read; the validity flags tell of the others.
  RM_STATUS FillObject(uint32_t kind);
  /// Finds out, by trying, whether the adapter takes volatile names.
  RM_STATUS VolatileTraining();
  /// RM_STATUS_ERROR_WWN_DUPLICATE when the port name is one of this board's.
  RM_STATUS CheckExisting(HBA_NAME portName, HBA_NAME nodeName, RM_WWN_STATUS* detail) const;
  /// Whether neither name is all zeros or all ones.
  static bool CheckFormat(HBA_NAME portName, HBA_NAME nodeName);

  /// Defines the fields of a record in the file.
  static bool initBuffer(IOBuffer* buffer);
  bool pack(IOBuffer* buffer) const;
  /// From the buffer's cursor.
  bool unpack(IOBuffer* buffer);

  static std::string toString(const HBA_NAME* name) { return name != nullptr ? wwnText(*name) : std::string(); }

  NamePair currentNames() const { return {GetWWPN(), GetWWNN()}; }
  NamePair volatileNames() const { return {GetVWWPN(), GetVWWNN()}; }
  NamePair nonVolatileNames() const { return {GetNVWWPN(), GetNVWWNN()}; }
  NamePair factoryNames() const { return {GetOriginalWWPN(), GetOriginalWWNN()}; }
  NamePair configuredNames() const { return {GetConfiguredWWPN(), GetConfiguredWWNN()}; }
  void setNonVolatileNames(const NamePair& names);
  void setPendingChange(PendingChange kind, const NamePair& names);

  void SetAdapterAddress(uint32_t board, HBA_NAME portName);
  void SetSliMode(uint32_t mode) { sliMode_ = mode; }

  // Kept in the file.
  uint32_t GetBoardNumber() const { return fields_.boardNumber; }
  void SetBoardNumber(uint32_t value) { fields_.boardNumber = value; }
  const HBA_NAME& GetWWPN() const { return fields_.wwpn; }
  void SetWWPN(HBA_NAME name) { fields_.wwpn = name; }
  const HBA_NAME& GetWWNN() const { return fields_.wwnn; }
  void SetWWNN(HBA_NAME name) { fields_.wwnn = name; }
  const HBA_NAME& GetVWWPN() const { return fields_.vWwpn; }
  void SetVWWPN(HBA_NAME name) { fields_.vWwpn = name; }
  const HBA_NAME& GetVWWNN() const { return fields_.vWwnn; }
  void SetVWWNN(HBA_NAME name) { fields_.vWwnn = name; }
  const HBA_NAME& GetNVWWPN() const { return fields_.nvWwpn; }
  void SetNVWWPN(HBA_NAME name) { fields_.nvWwpn = name; }
  const HBA_NAME& GetNVWWNN() const { return fields_.nvWwnn; }
  void SetNVWWNN(HBA_NAME name) { fields_.nvWwnn = name; }
  const HBA_NAME& GetOriginalWWPN() const { return fields_.originalWwpn; }
  void SetOriginalWWPN(HBA_NAME name) { fields_.originalWwpn = name; }
  const HBA_NAME& GetOriginalWWNN() const { return fields_.originalWwnn; }
  void SetOriginalWWNN(HBA_NAME name) { fields_.originalWwnn = name; }
  const HBA_NAME& GetConfiguredWWPN() const { return fields_.configuredWwpn; }
  void SetConfiguredWWPN(HBA_NAME name) { fields_.configuredWwpn = name; }
  const HBA_NAME& GetConfiguredWWNN() const { return fields_.configuredWwnn; }
  void SetConfiguredWWNN(HBA_NAME name) { fields_.configuredWwnn = name; }
  PendingChange GetPendingConfigFlag() const { return fields_.pendingConfig; }
  void SetPendingConfigFlag(PendingChange value) { fields_.pendingConfig = value; }
  bool IsVolatileSupported() const { return fields_.volatileSupported; }
  void SetVolatileSupportFlag(bool on) { fields_.volatileSupported = on; }
  bool IsRunningVolatileWWNs() const { return fields_.runningVolatile; }
  void SetRunningVolatileFlag(bool on) { fields_.runningVolatile = on; }

  // Known to this process only.
  bool IsVolatileValid() const { return fields_.volatileValid; }
  void SetVolatileValid(bool on) { fields_.volatileValid = on; }
  bool IsNonVolatileValid() const { return fields_.nonVolatileValid; }
  void SetNonVolatileValid(bool on) { fields_.nonVolatileValid = on; }
  bool IsOriginalValid() const { return fields_.originalValid; }
  void SetOriginalValid(bool on) { fields_.originalValid = on; }
  bool IsRebootNeeded() const { return fields_.rebootNeeded; }
  void SetRebootFlag(bool on) { fields_.rebootNeeded = on; }
  bool IsInitialized() const { return fields_.initialized; }
  void SetInitialized(bool on) { fields_.initialized = on; }
  bool IsWWNMgmtAvail() const { return fields_.mgmtAvail; }
  void SetMgmtAvail(bool on) { fields_.mgmtAvail = on; }

  // The change that a request hands to the worker, and its result.
  bool IsCallBackPending() const { return fields_.callBackPending; }
  void SetCallBackPending(bool on) { fields_.callBackPending = on; }
  bool IsCallBackDone() const { return fields_.callBackDone; }
  void SetCallBackDone(bool on) { fields_.callBackDone = on; }
  RM_STATUS GetRmStatusCallBack() const { return fields_.rmStatusCallBack; }
  void SetRmStatusCallBack(RM_STATUS value) { fields_.rmStatusCallBack = value; }
  RM_WWN_STATUS GetWWNStatusCallBack() const { return fields_.wwnStatusCallBack; }
  void SetWWNStatusCallBack(RM_WWN_STATUS value) { fields_.wwnStatusCallBack = value; }
  const HBA_NAME& GetWWPNCallBack() const { return fields_.wwpnCallBack; }
  void SetWWPNCallBack(HBA_NAME name) { fields_.wwpnCallBack = name; }
  const HBA_NAME& GetWWNNCallBack() const { return fields_.wwnnCallBack; }
  void SetWWNNCallBack(HBA_NAME name) { fields_.wwnnCallBack = name; }
  uint32_t GetChangeTypeCallBack() const { return fields_.changeTypeCallBack; }
  void SetChangeTypeCallBack(uint32_t value) { fields_.changeTypeCallBack = value; }

 private:
  struct Fields {
    uint32_t boardNumber = RM_NO_BOARD;
    HBA_NAME wwpn{};
    HBA_NAME wwnn{};
    HBA_NAME vWwpn{};
    HBA_NAME vWwnn{};
    HBA_NAME nvWwpn{};
    HBA_NAME nvWwnn{};
    HBA_NAME originalWwpn{};
    HBA_NAME originalWwnn{};
    HBA_NAME configuredWwpn{};
    HBA_NAME configuredWwnn{};
    PendingChange pendingConfig = PendingChange::None;
    bool volatileSupported = false;
    bool runningVolatile = false;
    bool volatileValid = false;
    bool nonVolatileValid = false;
    bool originalValid = false;
    bool rebootNeeded = true;
    bool initialized = false;
    bool mgmtAvail = true;
    bool callBackPending = false;
    bool callBackDone = false;
    RM_STATUS rmStatusCallBack = RM_STATUS_OK;
    RM_WWN_STATUS wwnStatusCallBack = RM_WWN_STATUS_NONE;
    HBA_NAME wwpnCallBack{};
    HBA_NAME wwnnCallBack{};
    uint32_t changeTypeCallBack = RM_WWN_NON_VOLATILE;
  };

  /// The names of a record in the file, in its order.
  static const std::array<HBA_NAME Fields::*, 10> kStoredNames;

  // Each gives the status of ReadAdapterWWN.
  uint32_t readFactoryNames();
  uint32_t readNonVolatileNames();
  uint32_t readRunningNames();
  void takeVolatileNames(const NamePair& names);

  Fields fields_;
  uint32_t sliMode_ = 3;
};

std::ostream& operator<<(std::ostream& out, const CCvnWWN& record);

/// The status for an answer of ReadAdapterWWN or ChangeAdapterWWN.
RM_STATUS statusOfNameAccess(uint32_t result);

}  // namespace hbarm

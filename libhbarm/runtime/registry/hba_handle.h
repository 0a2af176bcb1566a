// Handles of the SNIA Common HBA API, which shows each port as an adapter of its own.
#pragma once

#include <hbarm/types.h>

#include <utility>

namespace hbarm {

uint32_t GetNumberOfHbaAdapters();

/// RM_STATUS_ERROR_INVALID_HANDLE, with handle 0, when the adapter does not open.
RM_STATUS OpenLocalAdapter(uint32_t adapterIndex, HBA_HANDLE* handle);
RM_STATUS CloseLocalAdapter(HBA_HANDLE handle);

inline constexpr uint32_t kFindByNodeName = 0;
inline constexpr uint32_t kFindByPortName = 1;

/// An open handle that the caller closes, or 0.
HBA_HANDLE findHbaByWwn(const HBA_NAME& name, uint32_t mode);

/// Despite its name an open handle, or 0: the port's own, or that of a converged function's FCoE sibling.
HBA_HANDLE CvnHbaNameToHbaApiBrdNum(const HBA_NAME& name);

/// Closes its handle when the scope is left.
///
///   const HbaHandle hba(wwpn);
///   if (!hba) return RM_STATUS_ERROR_ILLEGAL_WWN;
class HbaHandle {
 public:
  explicit HbaHandle(const HBA_NAME& wwpn) : handle_(findHbaByWwn(wwpn, kFindByPortName)) {}
  /// Takes over a handle that is open, or 0.
  explicit HbaHandle(HBA_HANDLE handle = 0) : handle_(handle) {}
  HbaHandle(HbaHandle&& other) noexcept : handle_(other.release()) {}
  HbaHandle& operator=(HbaHandle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~HbaHandle() { close(); }

  static HbaHandle at(uint32_t adapterIndex) {
    HBA_HANDLE handle = 0;
    OpenLocalAdapter(adapterIndex, &handle);
    return HbaHandle(handle);
  }

  explicit operator bool() const { return handle_ != 0; }
  HBA_HANDLE get() const { return handle_; }
  HBA_HANDLE release() { return std::exchange(handle_, 0); }
  void close() {
    if (handle_ != 0) CloseLocalAdapter(release());
  }

 private:
  HBA_HANDLE handle_;
};

/// Runs an HBA API read; when it answers that its data are stale, refreshes the adapter and runs it once more.
template <class Read>
HBA_STATUS readFresh(HBA_HANDLE handle, Read read) {
  const HBA_STATUS status = read();
  if (status != HBA_STATUS_ERROR_STALE_DATA) return status;
  HBA_RefreshInformation(handle);
  return read();
}

inline HBA_STATUS readAdapterAttributes(HBA_HANDLE handle, HBA_ADAPTERATTRIBUTES& attributes) {
  return readFresh(handle, [&] { return HBA_GetAdapterAttributes(handle, &attributes); });
}

inline HBA_STATUS readPortAttributes(HBA_HANDLE handle, HBA_PORTATTRIBUTES& attributes) {
  return readFresh(handle, [&] { return HBA_GetAdapterPortAttributes(handle, 0, &attributes); });
}

}  // namespace hbarm

#pragma once

#include <hbarm/converged.h>

#include <vector>

namespace hbarm {

/// The cached event log of one controller. No controller delivers entries to it at present.
class EventLog {
 public:
  explicit EventLog(uint32_t adapterTag) : adapterTag_(adapterTag) {}
  virtual ~EventLog() = default;

  virtual RM_STATUS GetEventLogEntries() { return RM_STATUS_OK; }
  virtual RM_STATUS RefreshEventLogs();
  /// Clears the controller's log too.
  virtual RM_STATUS ClearEventLogs();
  virtual uint32_t GetSize() const { return static_cast<uint32_t>(entries.size()); }

  std::vector<EventLog_Entry> entries;

 private:
  uint32_t adapterTag_;
};

}  // namespace hbarm

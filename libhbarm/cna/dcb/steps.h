// What the DCB operations are made of.
#pragma once

#include "base/text.h"
#include "cna/dcb/printers.h"
#include "cna/dcb/workers.h"

namespace hbarm::dcb {

// In the table of application TLVs.
inline constexpr uint32_t kPortNumberSelector = 1;
inline constexpr uint32_t kFcoeEthertype = 0x8906;
inline constexpr uint32_t kFipEthertype = 0x8914;
inline constexpr uint32_t kRoceEthertype = 0x8915;
inline constexpr uint32_t kRoceUdpPort = 4791;

/// Runs `step` with the tag of the function's physical port.
template <class Step>
RM_STATUS onPort(HBA_NAME name, const void* record, Step step) {
  if (record == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  MAL_TAG controller = 0;
  MAL_TAG port = 0;
  const RM_STATUS status = CVN_CNA_GetPortDiscoConfigTags(name, &controller, &port);
  return status == RM_STATUS_OK ? step(port) : status;
}

template <class Record>
using Printer = void (*)(const char* label, RM_STATUS status, const Record& record);

template <class Record>
RM_STATUS tracedRead(MAL_TAG port, RM_STATUS (*read)(MAL_TAG, Record*), Record& record, Printer<Record> print,
                     const char* label) {
  record = {};
  const RM_STATUS status = read(port, &record);
  print(label, status, record);
  return status;
}

/// The line before the write shows `earlier`: the status of a preparatory write, which is reported nowhere else.
template <class Record, class Writer>
RM_STATUS tracedWrite(MAL_TAG port, Writer write, const Record& record, Printer<Record> print, const char* what,
                      RM_STATUS earlier = RM_STATUS_OK) {
  char label[64];
  formatInto(label, "Before %s", what);
  print(label, earlier, record);
  const RM_STATUS status = write(port, &record);
  formatInto(label, "After %s", what);
  print(label, status, record);
  return status;
}

inline RM_STATUS readTlvs(MAL_TAG port, MAL_APP_TLV_PROPERTIES& tlvs) {
  return tracedRead(port, MAL_GetAppTlvProperties, tlvs, printMALTLVProp, "Get TLV");
}

/// Works on the agent's records and on the layer's alike.
void setFlags(auto& record, uint32_t flag) { record.Enabled = record.Willing = record.Advertise = flag; }

void copyFlags(auto& to, const auto& from) {
  to.Enabled = from.Enabled;
  to.Willing = from.Willing;
  to.Advertise = from.Advertise;
}

void copyOperationalFlags(auto& to, const auto& oper) {
  to.Enabled = oper.OperationalMode;
  to.Willing = oper.Willing;
  to.Advertise = oper.Advertise;
  to.Error = oper.Error;
  to.Synced = oper.Synced;
}

/// An otherwise empty record of the layer whose setting takes part in DCBX.
template <class Record>
Record takingPart() {
  Record record{};
  setFlags(record.Admin, MAL_ON);
  return record;
}

}  // namespace hbarm::dcb

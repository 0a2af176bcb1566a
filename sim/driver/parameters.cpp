/*
 * Holds a port's driver parameters and answers callbacks 124 and 125, which list them and set one.
 * A listing writes the rows to the caller's buffer in vector order, and a set request names its
 * row by position in that order. Whoever adds, removes or reorders rows therefore also changes
 * what an index from an earlier listing means.
 */
#include "sim/driver/parameters.h"

#include "sim/driver/request.h"

namespace sim {
namespace {

// The last field starts at byte 52 and takes 80 bytes, which makes 132.
constexpr size_t kRowSize = 132;

Status listParameters(Port& port, const Request& request) {
  const Memory table = request.buffers[0].window(0, request.word(8));
  uint32_t size = 0;
  for (const Parameter& parameter : port.part<Parameters>().rows) {
    const Memory row = table.window(size, kRowSize);
    row.setText(0, 32, parameter.name);
    row.setLe32(32, parameter.low);
    row.setLe32(36, parameter.high);
    row.setLe32(40, parameter.defaultValue);
    row.setLe32(44, parameter.value);
    row.setLe16(48, parameter.flags);
    row.setLe16(50, parameter.changeState);
    row.setText(52, 80, parameter.description);
    size += kRowSize;
  }
  // Header word 12 takes the bytes written, not the rows: the 14 rows of an older adapter give
  // 1848.
  request.setWord(12, size);
  return kDone;
}

Status setParameter(Port& port, const Request& request) {
  auto& rows = port.part<Parameters>().rows;
  const uint32_t index = request.word(4);
  const uint32_t value = request.word(16);
  // The index is tested first because the limits are read from the row it names. Both limits are
  // themselves allowed: lun-queue-depth takes 1 and 512, but not 513.
  if (index >= rows.size() || value < rows[index].low || value > rows[index].high) return kOutOfRange;
  rows[index].value = value;
  return kDone;
}

const Serves kCallbacks{{124, listParameters}, {125, setParameter}};

}  // namespace

Parameters::Parameters(Port& port)
    : rows{
          {"debug-hooks", 0, 1, 0, 0, 0x0, 0, "Not for users"},
          {"log-verbose", 0, 0x7FFFFFFF, 0, 0, 0xD, 1, "Verbose logging bit mask"},
          {"lun-queue-depth", 1, 512, 30, 30, 0xD, 1, "Commands outstanding on one LUN"},
          {"enable-auth", 0, 1, 0, 0, 0x5, 1, "Authenticate with DH-CHAP"},
          {"log-verbose-extra", 0, 255, 0, 0, 0x1, 1, "More verbose logging bits"},
          {"hba-queue-depth", 32, 8192, 8192, 8192, 0x5, 0, "Commands outstanding on the port"},
          {"use-msi", 0, 2, 2, 2, 0x9, 2, "Kind of interrupts"},
          {"devloss-tmo", 0, 255, 0, 10, 0xD, 3, "Seconds before a lost device is given up; 0: the host's choice"},
          {"poll-tmo", 1, 255, 10, 10, 0x7, 1, "Milliseconds between polls"},
          {"enable-fc4-type", 1, 3, 1, 1, 0xD, 0, "Protocols: 1 SCSI, 3 SCSI and NVMe"},
          {"ras-fwlog-buffsize", 0, 4, 0, 0, 0x5, 1, "Quarter megabytes of host memory for the firmware log"},
          {"automap", 0, 1, 1, 1, 0x5, 2, "Give a SCSI id to targets without a binding"},
          {"fcp-bind-method", 1, 4, 2, 2, 0x5, 2, "Bind targets by 1 WWNN, 2 WWPN, 3 D_ID, 4 AL_PA"},
      } {
  // Later adapters keep their speed themselves.
  if (!port.isSli4()) rows.push_back({"link-speed", 0, 8, 0, 0, 0x5, 3, "Link speed in Gb; 0: negotiated"});
  // These go behind the 13 common rows, so that those keep the same indexes on both kinds of
  // adapter.
  if (port.isSli4()) {
    rows.push_back({"SwiftrowPriority", 0, 127, 0, 0, 0x5, 1, "Priority of frames to optimised LUNs"});
    rows.push_back({"vmid-priority-tagging", 0, 2, 0, 0, 0x5, 2, "Tag frames with their virtual machine's priority"});
  }
}

// The reference points into `rows` and is good only until rows are added or removed.
Parameter& Parameters::operator[](std::string_view name) {
  const auto row = std::find_if(rows.begin(), rows.end(), [name](const Parameter& p) { return p.name == name; });
  if (row == rows.end()) throw std::out_of_range("no driver parameter " + std::string(name));
  return *row;
}

// An unknown name changes nothing; otherwise the rows behind the removed one move up.
void Parameters::remove(std::string_view name) {
  std::erase_if(rows, [name](const Parameter& row) { return row.name == name; });
}

}  // namespace sim

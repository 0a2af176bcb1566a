/*
 * Builds the directory, ids and base names that dump files are stored under. An id comes from a
 * port name or a serial number, is joined to the host name, and gets a time stamp in dumpSetBase.
 * Serial numbers pass through serialForFileName on the way, and a failed lookup ends as the same
 * placeholder as an unusable serial. The public functions at the end fetch the raw host name and
 * serial numbers.
 */
#include "diag/dump/names.h"

#include <hbarm/converged.h>
#include <hbarm/dump.h>
#include <hbarm/dump_files.h>
#include <hbarm/mal/controller.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <algorithm>

#include "base/text.h"
#include "runtime/file_name_stamp.h"
#include "runtime/registry/port_queries.h"
#include "runtime/settings/paths.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

// The owner has full access; group and others get the read bit alone, less whatever the process's
// umask removes.
constexpr mode_t kDumpDirectoryMode = 0744;

using NamePart = std::array<char, RM_DUMP_NAME_PART_SIZE>;

}  // namespace

std::string serialForFileName(std::string_view serial) {
  const auto harmless = [](char c) {
    return (c >= '0' && c <= '9') || (lowerCase(c) >= 'a' && lowerCase(c) <= 'z') || c == '-' || c == '+';
  };
  // One bad character rejects the whole serial: "AB-12" is kept, "AB/12" becomes NO_SERIAL_NUM.
  // The test for empty is needed because all_of is true for an empty range.
  return std::string(!serial.empty() && std::all_of(serial.begin(), serial.end(), harmless) ? serial : kNoSerialNumber);
}

std::string portDumpId(const HBA_NAME& wwpn) { return hexText(wwpn.wwn); }

std::string vpdDumpId(const HBA_NAME& wwpn) {
  // A failed lookup is passed on as empty text, so adapters without a readable serial number share
  // the id NO_SERIAL_NUM.
  NamePart serial{};
  return serialForFileName(CvnGetVpdSerialNumber(wwpn, serial.data(), serial.size()) == RM_STATUS_OK ? textOf(serial)
                                                                                                     : "");
}

std::string convergedDumpId(const HBA_NAME& function) {
  NamePart serial{};
  return serialForFileName(
      Dump_GetCNASerialNumber(function, serial.data(), serial.size()) == RM_STATUS_OK ? textOf(serial) : "");
}

std::string hostAndId(std::string_view id) {
  NamePart host{};
  Dump_GetHostName(host.data(), host.size());
  return std::string(host.data()).append("_").append(id);
}

RM_STATUS readDumpDirectory(std::string& directory) {
  char path[kPathSize] = {};
  const RM_STATUS status = CRM_GetDumpDirectoryA(path, sizeof path);
  // The directory is overwritten even when the call fails, so callers must check the status before
  // using it.
  directory = textOf(path);
  return status;
}

RM_STATUS prepareDumpDirectory(std::string& directory) {
  if (const RM_STATUS status = readDumpDirectory(directory)) return status;
  if (directory.empty()) return RM_STATUS_ERROR;
  struct stat found {};
  // Another process may create the directory between stat and mkdir; EEXIST then counts as
  // success. mkdir makes one level, so a missing parent directory is a failure.
  const bool there =
      stat(directory.c_str(), &found) == 0 || mkdir(directory.c_str(), kDumpDirectoryMode) == 0 || errno == EEXIST;
  return there ? RM_STATUS_OK : RM_STATUS_ERROR_CREATE_DUMP_FILE;
}

std::string dumpSetBase(const std::string& directory, std::string_view id, std::time_t moment) {
  // claimName detects a missing stamp by the trailing '_', so the stamp must stay last.
  return directory + "/" + hostAndId(id) + "_" + fileNameStamp(moment);
}

std::string_view extensionOf(uint32_t fileKind) {
  // Indexed by the RM_DUMP_FILE_ values, so the order must follow their numbering.
  static constexpr std::string_view kExtensions[] = {".txt", ".dmp", ".cee", ".fat", ".efd", ".bin", ".core"};
  return fileKind < std::size(kExtensions) ? kExtensions[fileKind] : "";
}

}  // namespace hbarm

using namespace hbarm;

RM_STATUS Dump_GetHostName(char* name, uint32_t size) {
  if (name == nullptr || size > RM_DUMP_NAME_PART_SIZE) return RM_STATUS_ERROR_ARG;
  utsname host{};
  // When uname fails the fixed name is used, so a dump still gets a complete file name.
  copyText({name, size}, uname(&host) == 0 ? textOf(host.nodename) : "DEFAULTHostName");
  return RM_STATUS_OK;
}

RM_STATUS Dump_GetCNASerialNumber(HBA_NAME function, char* serial, uint32_t size) {
  uint32_t controllerTag = 0;
  uint32_t portTag = 0;
  if (const RM_STATUS status = CvnGetCNAPortDiscoConfigTags(function, &controllerTag, &portTag)) return status;
  return Dump_GetQZSerialNumber(controllerTag, serial, size);
}

RM_STATUS Dump_GetQZSerialNumber(uint32_t controllerTag, char* serial, uint32_t size) {
  if (serial == nullptr || size > RM_DUMP_NAME_PART_SIZE) return RM_STATUS_ERROR_ARG;
  MAL_ADAPTER_PROPERTIES properties{};
  // The library's own error is replaced by RM_STATUS_ERROR.
  if (MAL_GetQZProperties(controllerTag, &properties) != RM_STATUS_OK) return RM_STATUS_ERROR;
  copyText({serial, size}, textOf(properties.SerialNumber));
  return RM_STATUS_OK;
}

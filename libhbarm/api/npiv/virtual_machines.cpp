#include "api/npiv/virtual_machines.h"

#include <cstdlib>
#include <new>

#include "base/bytes.h"
#include "base/text.h"
#include "runtime/log.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

constexpr const char* kDataFiles[] = {"configuration", "summary"};
constexpr const char* kQueries[] = {"name",          "powerState",   "memorySizeMB",
                                    "guestFullName", "vmPathName",   "overallCpuUsage",
                                    "hostname",      "host version", "host uptime"};

using QueryText = std::array<char, 320>;

QueryText queryAbout(const char* subject, const char* machineId) {
  QueryText text;
  formatInto(text, "%s of machine %s", subject, machineId != nullptr ? machineId : "");
  return text;
}

}  // namespace

void InitList(VmNodes& list) { list.clear(); }

void DestroyList(VmNodes& list) { list = VmNodes(); }

RM_STATUS AddNode(VmNodes& list, const char* id, const char* name, const char* configurationPath) try {
  if (textOrEmpty(id).empty() || textOrEmpty(configurationPath).empty()) return RM_STATUS_ERROR_VM_SERVER;
  VmNode& node = list.emplace_back();
  fillText(node.id, id);
  fillText(node.name, textOrEmpty(name));
  fillText(node.configurationPath, configurationPath);
  return RM_STATUS_OK;
} catch (const std::bad_alloc&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

RM_STATUS GetVMDataFromIndex(const VmNodes& list, uint32_t index, VmNode& node) {
  if (index >= list.size()) return RM_STATUS_ERROR_VM_SERVER;
  node = list[index];
  return RM_STATUS_OK;
}

RM_STATUS longStr2HexWwn(const char* text, HBA_NAME& name) {
  char* end = nullptr;
  const uint64_t number = text != nullptr ? std::strtoull(text, &end, 0) : 0;
  if (end == text) return RM_STATUS_ERROR_FORMAT_WWN;
  ByteWriter(name.wwn).be64(number);
  return RM_STATUS_OK;
}

RM_STATUS str2vwwn(const char* text, HBA_NAME& name) {
  const std::string_view digits = textOrEmpty(text);
  if (digits.size() != 2 * sizeof name || !onlyHexDigits(digits)) return RM_STATUS_ERROR;
  ByteWriter(name.wwn).be64(leadingNumber<uint64_t>(digits, 16).value_or(0));
  return RM_STATUS_OK;
}

RM_STATUS CreateDataFile(const char* machineId, VmDataFile kind) {
  const auto index = static_cast<size_t>(kind);
  if (index >= std::size(kDataFiles)) return RM_STATUS_ERROR_VM_SERVER;
  LogMessage2(LogFp, "CreateDataFile() - system(%s) invocation attempted.",
              queryAbout(kDataFiles[index], machineId).data());
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS DeleteDataFile() {
  LogMessage(LogFp, "DeleteDataFile() - system() invocation attempted.");
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS BuildVMInfoList(VmNodes& /*list*/) {
  LogMessage(LogFp, "BuildVMInfoList() - popen() invocation attempted.");
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS GetVMSystemInfo(VmQuery kind, std::span<char> answer) {
  const auto index = static_cast<size_t>(kind);
  if (index >= std::size(kQueries)) return RM_STATUS_ERROR_VM_SERVER;
  copyText(answer, "");
  LogMessage2(LogFp, "GetVMSystemInfo() - popen(%s) invocation attempted.", kQueries[index]);
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS GetVMVPList(const char* machineId, void* /*names*/) {
  LogMessage2(LogFp, "GetVMVPList() - popen(%s) invocation attempted.", queryAbout("port names", machineId).data());
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS GetVMFromVPList(const char* machineId, HBA_NAME /*virtualPort*/) { return GetVMVPList(machineId, nullptr); }

RM_STATUS VMGetHostInfo(RM_VM_HOST_INFO* info) {
  return info != nullptr ? GetVMSystemInfo(VmQuery::HostName, info->hostName) : RM_STATUS_ERROR_MORE_DATA;
}

RM_STATUS ListVM(RM_VM_LIST* /*list*/) {
  VmNodes machines;
  return BuildVMInfoList(machines);
}

RM_STATUS GetVMInfo(const char* machineId, RM_VM_INFO* /*info*/) {
  CreateDataFile(machineId, VmDataFile::Summary);
  // The query leaves the name empty, which is how the host says that there is no such machine.
  std::array<char, RM_VM_TEXT_SIZE> name;
  GetVMSystemInfo(VmQuery::Name, name);
  DeleteDataFile();
  return RM_STATUS_ERROR_VM_NOT_FOUND;
}

RM_STATUS GetVMFromVPort(HBA_NAME /*virtualPort*/, char* /*machineId*/) {
  VmNodes machines;
  return BuildVMInfoList(machines);
}

RM_STATUS GetVPortFromVM(const char* machineId, void* names) {
  CreateDataFile(machineId, VmDataFile::Configuration);
  const RM_STATUS status = GetVMVPList(machineId, names);
  DeleteDataFile();
  return status;
}

}  // namespace hbarm

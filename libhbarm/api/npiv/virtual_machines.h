// The host's virtual machines. The library may not run the host's commands, so every query only logs its attempt.
#pragma once

#include <hbarm/virtual_machines.h>

#include <array>
#include <span>
#include <vector>

#include "base/namespace.h"

namespace hbarm {

RM_STATUS VMGetHostInfo(RM_VM_HOST_INFO* info);
RM_STATUS ListVM(RM_VM_LIST* list);
RM_STATUS GetVMInfo(const char* machineId, RM_VM_INFO* info);
RM_STATUS GetVMFromVPort(HBA_NAME virtualPort, char* machineId);
RM_STATUS GetVPortFromVM(const char* machineId, void* names);

/// A text that fills its field has no terminator.
struct VmNode {
  std::array<char, RM_VM_TEXT_SIZE> id;
  std::array<char, RM_VM_TEXT_SIZE> name;
  std::array<char, RM_VM_TEXT_SIZE> configurationPath;
};
using VmNodes = std::vector<VmNode>;

void InitList(VmNodes& list);
/// RM_STATUS_ERROR_VM_SERVER for an empty id or path.
RM_STATUS AddNode(VmNodes& list, const char* id, const char* name, const char* configurationPath);
RM_STATUS GetVMDataFromIndex(const VmNodes& list, uint32_t index, VmNode& node);
void DestroyList(VmNodes& list);

enum class VmDataFile : uint32_t { Configuration, Summary };

enum class VmQuery : uint32_t {
  Name,
  PowerState,
  MemorySize,
  GuestName,
  ConfigurationPath,
  CpuUsage,
  HostName,
  HostVersion,
  HostUptime,
};

// The queries: RM_STATUS_ERROR_NOT_SUPPORTED, or RM_STATUS_ERROR_VM_SERVER for an unknown kind.
RM_STATUS CreateDataFile(const char* machineId, VmDataFile kind);
RM_STATUS DeleteDataFile();
RM_STATUS BuildVMInfoList(VmNodes& list);
RM_STATUS GetVMSystemInfo(VmQuery kind, std::span<char> answer);
RM_STATUS GetVMVPList(const char* machineId, void* names);
RM_STATUS GetVMFromVPList(const char* machineId, HBA_NAME virtualPort);

/// From a decimal, hexadecimal (0x) or octal (0) number. RM_STATUS_ERROR_FORMAT_WWN when the text holds none.
RM_STATUS longStr2HexWwn(const char* text, HBA_NAME& name);
/// From exactly sixteen hexadecimal digits, else RM_STATUS_ERROR.
RM_STATUS str2vwwn(const char* text, HBA_NAME& name);

}  // namespace hbarm

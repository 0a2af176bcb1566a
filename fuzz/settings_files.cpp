// The host's text files: each is read and, where the libraries do that, rewritten.
// Input: logging, the file, its text.
#include <hbarm/driver_params.h>
#include <hbarm/dump_files.h>
#include <hbarm/firmware.h>
#include <hbarm/host_list.h>
#include <hbarm/option_files.h>
#include <hbarm/secure_management.h>
#include <hbarm/versions.h>
#include <hlk/discovery.h>
#include <hlk/driver_info.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "config/parameters/linux_lists.h"
#include "firmware/flash/download_keys.h"
#include "harness/host.h"
#include "harness/results.h"
#include "runtime/options.h"
#include "runtime/settings/host_settings.h"
#include "runtime/settings/ini_file.h"

namespace fuzz {
namespace {

using namespace hbarm;

constexpr char kChange[] = "lun-queue-depth=64";

// It leaves out getRepository, which would create whatever directory the text names.
void useRepositoryConfig() {
  std::array<char, kPathSize> text;
  for (const auto get : {getLogFilePath, getIniFilePath, getMgmntHostIpAddress}) get(text);
  for (const auto get : {getServerOperatingMode, getManagementHostMode, getExclusiveHostMgmnt, getSecurityMode_Lin}) {
    get(Out());
  }
  LRM_GetDumpDirectoryA(portName(), Out(kPathSize), kPathSize);
  LRM_SetDumpDirectory(portName(), "");
  setManagementHostMode(Count(1));
  setMgmntHostIpAddress("10.0.0.1");
}

void useIniFile() {
  const OptionRecord before = Options;
  if (OpenIniFile() == 1) ProcessIniFile();
  Options = before;
}

void usePreferences() {
  LRM_GetDumpRetentionCount(portName(), Out());
  LRM_SetDumpRetentionCount(portName(), 5);
}

void useHostList() {
  const RM_IP_INFO address{.address = {10, 1, 2, 3}, .port = 5988};
  CRM_AddOrReplaceHostInHostFile("alpha", address);
  CRM_RemoveHostInHostFile("beta", address);
}

void useHostOptions() {
  LRM_GetDriverParams(portName(), Out(HLK_MAX_CFG_PARAMS), Count(HLK_MAX_CFG_PARAMS));
  LRM_GetDriverParamsGlobal(portName(), Out(HLK_MAX_CFG_PARAMS), Count(HLK_MAX_CFG_PARAMS));
}

void useSystemVersion() {
  CRM_GetOsVersionStr(Out(32), 32);
  GetLinuxDistribution(Out(256));
}

void useLinuxConf() {
  // It is rewritten only through a link.
  rename("/etc/tmfc.conf", "/etc/tmfc.real");
  require(symlink("tmfc.real", "/etc/tmfc.conf") == 0, "the link can be made");
  GetDriverParamsGlobalLinuxV1(portName(), Out());
  SdpLinuxPermSpecific(portName(), kChange, RM_PARAM_PERMANENT);
  SdpLinuxPermGlobalV1(portName(), kChange, RM_PARAM_PERMANENT);
}

void useModprobeFile() {
  GetDriverParamsGlobalLinuxV2(portName(), Out());
  uint32_t lines = 0;
  uint32_t width = 0;
  char* const table = LinuxReadModprobeFile(&lines, &width, Out());
  if (table != nullptr) LinuxWriteModprobeFile(lines, width, table, lines % 2, "options tmfc tmfc_log_verbose=1\n");
  std::free(table);
  LinuxCleanupModprobeFile("/etc/modprobe.conf");
}

void useSolarisConf() {
  GetDriverParamsSolaris(portName(), Out());
  GetDriverParamsGlobalSolaris(portName(), Out());
  SdpSolarisPermSpecific(portName(), kChange, RM_PARAM_PERMANENT);
  SdpSolarisPermGlobal(portName(), kChange, RM_PARAM_PERMANENT);
}

void useDownloadKeys() {
  chmod(kDownloadKeysPath, 0600);
  ProcessKek(kBoard, "VORKAD DOWNLOAD KEK 2");
}

struct File {
  const char* path;
  void (*use)();
  const char* sample;
};

constexpr File kFiles[] = {
    {kRepositoryConfigPath, useRepositoryConfig,
     "RepositoryDir:/tmp/R\nLogFilePath:/tmp/rm.log\nManagementHost:true\nMngmtHostIpAddress:10.1.1.1\n"
     "ServerRemoteOperation:enabled\nExclusiveHostMgmnt:true\nDumpDir:/scratch/dumps\nSecureManagement:enabled\n"},
    {kDefaultIniPath, useIniFile, "// options\nLOG_MODE = 0x8003\nFILLBYTE=255\nREMOTE_HBA_WWPN=1\nother\n"},
    {kDiscoveryConfigPath, [] { getTcpPortNumber(Out()); }, "TcpSocketPortNumber:23400\n"},
    {"/etc/cim/vorkad/vorkadRMPref", usePreferences, "DumpFileRetentionCount:10\n"},
    {"/etc/cim/vorkad/hbahosts.lst", useHostList, "# hosts\n10.1.2.3:5988 # alpha\n[fe80::1]:5988 # beta\n10.0.0.9\n"},
    {"/etc/vmware/esx.conf", useHostOptions,
     "/vmkernel/module/tmfc/options = \"tmfc_log_verbose=1 tmfc0_lun_queue_depth=0x10\"\n"},
    {"/etc/vmware/ft-vmk-version", useSystemVersion, "product = ESXi\nproduct-version = 6.7.0\nft-version = 1\n"},
    {"/etc/os-release", useSystemVersion, "NAME=\"Some Linux\"\nVERSION_ID=\"12.4\"\n"},
    {"/etc/redhat-release", useSystemVersion, "One Two Three Linux Server release 7.4 (Name)\n"},
    {"/etc/SuSE-release", useSystemVersion, "Linux\nVERSION = 11\nPATCHLEVEL = 3\n"},
    {"/scratch/libhlk.conf", [] { HLK_InitDiagEnv(Out(HLK_MAX_BOARDS), HLK_MAX_BOARDS); }, "mask 0xffff\n"},
    {kDownloadKeysPath, useDownloadKeys, kDownloadKeys},
    {"/etc/tmfc.conf", useLinuxConf, "# options\nint tmfc_lun_queue_depth = 30;\nint tmfc0_lun_queue_depth = -1;\n"},
    {"/etc/modprobe.conf", useModprobeFile, "alias eth0 none\noptions tmfc tmfc_lun_queue_depth=30\n"},
    {"/kernel/drv/tmfc.conf", useSolarisConf, "# options\nlun-queue-depth=30;\ntmfc0-lun-queue-depth=0x10;\n"},
    {"/etc/driver/drv/cvnfc.conf", [] { isTargetModeParamEnabled("cvnfc"); }, "# options\nlog=0; target-mode=1;\n"},
};

}  // namespace

void run(Input input) {
  chooseLogging(input);
  plugIn(sim::olderAdapter(0xF180));
  const File& file = input.oneOf(kFiles);
  Data text = input.rest();
  writeFile(file.path, text);
  file.use();

  // libhlk holds its file open, so that one is emptied and stays.
  writeFile(file.path, {});
  if (!std::string_view(file.path).starts_with("/scratch")) unlink(file.path);

  if (file.use != useHostList) return;
  text.push_back(0);
  CRM_ParseHostFileEntry(reinterpret_cast<char*>(text.data()), Out(), Out(), Out());
}

std::vector<Data> seeds() {
  std::vector<Data> all;
  for (size_t file = 0; file < std::size(kFiles); ++file) {
    const std::string sample = kFiles[file].sample;
    all.push_back(seed({kVerbose, file}, dataOf(sample)));
    // Longer than any reader's line.
    all.push_back(seed({kQuiet, file}, dataOf(sample.substr(0, sample.size() - 1) + std::string(2100, '1') + '\n')));
  }
  return all;
}

}  // namespace fuzz

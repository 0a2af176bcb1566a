#include <hbarm/dump_sections.h>
#include <hbarm/dump_writers.h>
#include <hbarm/option_files.h>

#include <cstdlib>

#include "base/scope_exit.h"
#include "base/text.h"
#include "config/parameters/driver_rows.h"
#include "config/parameters/driver_type.h"
#include "config/parameters/parameter_lists.h"
#include "diag/dump/dump_type.h"
#include "diag/dump/sections/section.h"

using namespace hbarm;

RM_STATUS Dump_DriverParams(HBA_NAME wwpn, FILE* text, FILE* dmp) {
  Dump_DriverParamsTable(wwpn, text, dmp);
  Dump_LinuxDriverParams(wwpn, text, dmp);
  return RM_STATUS_OK;
}

RM_STATUS Dump_DriverParamsTable(HBA_NAME wwpn, FILE* text, FILE* dmp) try {
  Section table("Driver Parameters: Table", "");
  uint32_t count = 0;
  if (const RM_STATUS status = GetDriverParams(wwpn, &count)) return status;
  table.add("IDX                     string      Low     High      Def      Cur  Exp  Dyn");
  for (uint32_t index = 0; index < count; ++index) {
    const RM_DRIVER_PARAM& row = gDriverParamsBuf1[index];
    table.add("\n  %02x: %25.25s %8x %8x %8x %8x %4x %4x", index, row.name, row.low, row.high, row.defaultValue,
              row.current, row.flags, row.scope);
  }
  return table.write(text, dmp, kSectionDriverParameters);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS Dump_LinuxDriverParams(HBA_NAME wwpn, FILE* text, FILE* /*dmp*/) try {
  const Section title("Driver Parameters: Config File Entries", "");
  uint32_t type = 0;
  if (GetDriverType(wwpn, 0, &type) != RM_STATUS_OK || !isTmfcDriver(type)) return RM_STATUS_ERROR;
  const bool modprobe = type != kDriverLinuxV1 && type != kDriverVmware;
  uint32_t lineCount = 0;
  uint32_t width = 0;
  RM_STATUS status = RM_STATUS_OK;
  char* const lines = (modprobe ? LinuxReadModprobeFile : LinuxReadConfFile)(&lineCount, &width, &status);
  const ScopeExit release([lines] { std::free(lines); });
  if (status != RM_STATUS_OK) return RM_STATUS_OK;

  status = title.write(text);
  for (size_t index = 0; index < lineCount; ++index) {
    const char* line = lines + index * width;
    // A modprobe file may hold the options of other drivers too.
    if (!modprobe || contains(line, "tmfc")) status = Dump_WriteStringToTxtFileNoLegend(text, line);
  }
  return modprobe ? Dump_WritePureStringToTxtFileNoLegend(text, "\n") : status;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

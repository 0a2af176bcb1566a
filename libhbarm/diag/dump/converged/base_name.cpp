#include "diag/dump/converged/base_name.h"

#include <hbarm/converged_dumps.h>

#include "base/text.h"
#include "diag/dump/names.h"
#include "runtime/file_name_stamp.h"
#include "runtime/log.h"

using namespace hbarm;

RM_STATUS hbarm::convergedBaseName(std::string_view id, std::string& base) {
  traceLine(LogBit::Dumps, "EPT: Dump_GenerateEfdFilename");
  std::string directory;
  if (const RM_STATUS status = readDumpDirectory(directory)) return status;
  if (prepareDumpDirectory(directory) != RM_STATUS_OK) return RM_STATUS_ERROR_CREATE_DUMP_FILE;
  const std::time_t now = std::time(nullptr);
  base = dumpSetBase(directory, id, now);
  traceText(LogBit::Dumps, "\nsTimeStamp=%s\ns1=%s", fileNameStamp(now).c_str(), base.c_str());
  // The provider takes a path as one parameter, and would cut a longer one.
  return base.size() + sizeof ".core.part" <= RM_CNA_DUMP_PATH_SIZE ? RM_STATUS_OK : RM_STATUS_ERROR_PATH_LENGTH;
}

RM_STATUS Dump_GenerateCnaFilenameBase(const char* id, char* path) try {
  std::string base;
  const RM_STATUS status = convergedBaseName(textOrEmpty(id), base);
  if (status == RM_STATUS_OK) copyText({path, RM_CNA_DUMP_PATH_SIZE}, base);
  return status;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

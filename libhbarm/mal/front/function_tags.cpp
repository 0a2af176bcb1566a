#include "mal/front/function_tags.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/log.h"

namespace hbarm {

void iSCSI_WriteDebugLog(const char* format, ...) {
  if (!logging(LogBit::Qos)) return;
  char line[512];
  va_list values;
  va_start(values, format);
  std::vsnprintf(line, sizeof line, format, values);
  va_end(values);
  LogMessage(LogFp, line);
}

RM_STATUS FunctionTags::lookUpByMac(HBA_NAME name) {
  const RM_STATUS status = lookUp(name);
  if (!rulesOutTags(status)) return status;
  iSCSI_WriteDebugLog(
      "Could not get ZARI entity tag.\nCvnGetCNATags returned error 0x%08lx.\nReturning RM_STATUS_ERROR_ILLEGAL_MAC.",
      static_cast<unsigned long>(status));
  return RM_STATUS_ERROR_ILLEGAL_MAC;
}

}  // namespace hbarm

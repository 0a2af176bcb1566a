#include <hbarm/system_log.h>
#include <syslog.h>

#include <cstdarg>

RM_STATUS CRM_SystemLog(int priority, const char* format, ...) {
  va_list values;
  va_start(values, format);
  vsyslog(priority, format, values);
  va_end(values);
  return RM_STATUS_OK;
}

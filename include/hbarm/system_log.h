/* The host's system log. */
#pragma once

#include <hbarm/types.h>

/* As syslog. Always RM_STATUS_OK. Null: format must not be null. */
RM_API RM_STATUS CRM_SystemLog(int priority, const char* format, ...) __attribute__((format(printf, 2, 3)));

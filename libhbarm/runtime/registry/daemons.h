// The process ids of the host's management daemons; 0 when one is not running.
#pragma once

#include <sys/types.h>

namespace hbarm {

pid_t GetRmServerPid();
pid_t GetZariPid();

}  // namespace hbarm

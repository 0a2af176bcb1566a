// The ASIC's logs, as the console and the dumps list them. Each is a ring of texts of one size. Whatever counts and
// sizes the ASIC states, only what lies inside a reply is read.
#pragma once

#include <hbarm/kettor_commands.h>

#include <string>
#include <vector>

#include "base/buffer.h"

namespace hbarm {

/// In front of the descriptors in the list of logs, and of the entries in a log.
struct KettorLogHead {
  uint32_t status;
  uint16_t value;  ///< The number of logs, or the entry that is written next.
  uint16_t reserved;
};

struct KettorLogDescriptor {
  uint16_t id;
  uint16_t entries;
  uint16_t entrySize;
  uint16_t reserved;
  char name[20];
};
static_assert(sizeof(KettorLogHead) == 8 && sizeof(KettorLogDescriptor) == 28);

// Room for a reply; each tests false when it cannot be had.
Buffer roomForLogList(const RM_KETTOR_CONFIG& config);
Buffer roomForLog(const KettorLogDescriptor& log);

std::vector<KettorLogDescriptor> logsListedIn(Bytes logList);

/// The entries oldest first, a numbered line each.
std::string logEntriesText(const KettorLogDescriptor& log, Bytes reply);
std::string panicEntriesText(Bytes reply);

}  // namespace hbarm

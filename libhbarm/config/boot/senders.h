// How the region layer sends its mailboxes.
#pragma once

#include "adapter/mailbox/mailbox.h"

namespace hbarm {

/// BFS_IssueMboxWithRetry with the sizes that the options name.
uint32_t sendRegionMailbox(uint32_t board, RM_MAILBOX& mailbox);
/// Sends with `words` words of `extension` in each direction.
uint32_t sendWithExtension(uint32_t board, RM_MAILBOX& mailbox, void* extension, uint32_t words);
/// Leaves the words from region_mailbox::kDataAt of `reply`.
uint32_t readAdapterMemory(uint32_t board, uint32_t address, uint32_t words, RM_MAILBOX& reply);

/// RM_STATUS_OK, RM_STATUS_ERROR_REGION_NOT_INITIALIZED or RM_STATUS_ERROR for a sender's result.
RM_STATUS statusOfRegionMailbox(uint32_t hlkStatus, const RM_MAILBOX& mailbox);

}  // namespace hbarm

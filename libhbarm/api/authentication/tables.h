// Between the caller's DH-CHAP lists and the driver's table.
#pragma once

#include <hbarm/authentication.h>

#include "api/authentication/call.h"

namespace hbarm::authentication {

RM_STATUS statusOf(uint32_t result);
/// The same for the calls about entries and secrets.
RM_STATUS configStatusOf(uint32_t result);

void copyNames(const HLK_AUTH_ENTRY& from, HLK_AUTH_ENTRY& to);
/// The other flags and the status stay each side's own.
void copySettings(const HLK_AUTH_ENTRY& from, HLK_AUTH_ENTRY& to);

RM_STATUS fillRequest(const RM_AUTH_CONFIG_LIST* list, decltype(copyNames) copy, HLK_AUTH_CONFIG& request);

/// Tells the caller which entries failed, and stores the table if anything has changed.
void finishChange(const AuthCall& call, uint32_t result, const HLK_AUTH_CONFIG& reply, RM_AUTH_CONFIG_LIST* list);

/// The name by which the driver selects; a pair is selected through the record instead.
HBA_NAME selectionOf(const RM_AUTH_CONFIG_LIST& list, HLK_AUTH_CONFIG& request);

/// The ports of an adapter share the stored table, so it may go only while none of them authenticates.
RM_STATUS requireAuthenticationOffOnAdapter(uint32_t board);

}  // namespace hbarm::authentication

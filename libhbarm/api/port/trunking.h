#pragma once

#include <hbarm/trunking.h>
#include <hlk/module.h>

namespace hbarm {

/// The first link of the board's trunk: 2 when it is made of links 2 and 3; otherwise, or when unreadable, 0.
uint32_t firstTrunkLink(uint32_t board);

/// Gb/s for the low byte of a link-speed code; 0 for an unknown one.
uint32_t mapTrunkSpeed(uint32_t code);

/// For a driver without HLK_GetTrunkInfo: fills only the link bits, from the firmware.
RM_STATUS MOCK_HLK_GetTrunkInfo(uint32_t board, HLK_TRUNK_INFO* info);

}  // namespace hbarm

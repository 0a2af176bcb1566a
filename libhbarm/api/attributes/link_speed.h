// The one speed to which an SLI-4 Fibre Channel port can be fixed: a code in the adapter, a text for the agent.
#pragma once

#include <hbarm/types.h>

#include <string>
#include <string_view>

namespace hbarm {

/// "16 Gbit/sec". RM_STATUS_ERROR_ARG, with the text as it was, for any code that is no speed.
RM_STATUS initLinkCodeToSpeedValString(uint32_t code, std::string& text);
/// Takes "16", "16 gbit/sec" or any text with "auto" in it. RM_STATUS_ERROR_ARG for one that names no speed.
RM_STATUS strSpeedValToInitLinkCode(uint16_t* code, std::string_view text);

/// Under the port's lock. RM_STATUS_ERROR_NOT_SUPPORTED when the adapter has no such setting or the driver governs it.
RM_STATUS getFCLinkSpeedAttrs(const HBA_NAME& wwpn, HBA_HANDLE handle, uint32_t& supportedSpeeds, std::string& text);
RM_STATUS setFCLinkSpeedAttr(HBA_NAME wwpn, std::string_view text);

/// Sets `supported` to 1 when the port's list carries RM_ATTR_FORCED_LINK_SPEED, else to 0.
RM_STATUS getForcedLinkSpeedSupport(HBA_NAME wwpn, uint8_t* supported);

}  // namespace hbarm

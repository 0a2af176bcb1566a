#include "api/attributes/link_speed.h"

#include <hbarm/port_link.h>

#include "adapter/mailbox/commands.h"
#include "api/attributes/sources.h"
#include "base/text.h"
#include "config/parameters/parameter_lists.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

namespace hbarm {
namespace {

struct RM_LINK_CODE_ENTRY {
  uint16_t code;
  std::string_view text;
};

constexpr RM_LINK_CODE_ENTRY RM_INIT_LINK_CODE_TABLE[] = {
    {1, "1 Gbit/sec"},   {2, "2 Gbit/sec"},   {4, "4 Gbit/sec"},   {8, "8 Gbit/sec"},
    {16, "10 Gbit/sec"}, {17, "16 Gbit/sec"}, {20, "32 Gbit/sec"}, {23, "64 Gbit/sec"},
};

// In the reply to a read of the configuration.
constexpr size_t kLinkCodeAt = 22;
constexpr size_t kSupportedSpeedsAt = 32;

}  // namespace

RM_STATUS initLinkCodeToSpeedValString(uint32_t code, std::string& text) {
  for (const RM_LINK_CODE_ENTRY& row : RM_INIT_LINK_CODE_TABLE) {
    if (row.code != code) continue;
    text = row.text;
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR_ARG;
}

RM_STATUS strSpeedValToInitLinkCode(uint16_t* code, std::string_view text) {
  constexpr size_t kLongestText = 255;
  std::string speed = upperCase(text.substr(0, kLongestText));
  if (contains(speed, "AUTO")) {
    *code = RM_LINK_CODE_AUTO;
    return RM_STATUS_OK;
  }
  if (!contains(speed, "GBIT")) speed += " GBIT/SEC";
  for (const RM_LINK_CODE_ENTRY& row : RM_INIT_LINK_CODE_TABLE) {
    if (!startsWithIgnoringCase(speed, row.text)) continue;
    *code = row.code;
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR_ARG;
}

RM_STATUS getFCLinkSpeedAttrs(const HBA_NAME& wwpn, HBA_HANDLE handle, uint32_t& supportedSpeeds, std::string& text) {
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;
  if (uint32_t* value = nullptr; getDriverParamVal(wwpn, "link-speed", &value) == RM_STATUS_OK) {
    return RM_STATUS_ERROR_NOT_SUPPORTED;
  }
  const HeldLock lock = lockPort(wwpn, "getFCLinkSpeedStringAttr", handle);
  if (!lock) return RM_STATUS_ERROR_BUSY;

  Config4Reply reply{};
  if (const RM_STATUS status = ReadForcedLinkSpeed(*board, reply)) return status;
  supportedSpeeds = ByteReader(reply, kSupportedSpeedsAt).le32();
  const uint16_t code = ByteReader(reply, kLinkCodeAt).le16();
  if (code != RM_LINK_CODE_AUTO) return initLinkCodeToSpeedValString(code, text);
  text = "Auto Detect";
  return RM_STATUS_OK;
}

RM_STATUS setFCLinkSpeedAttr(HBA_NAME wwpn, std::string_view text) {
  uint16_t code = 0;
  if (const RM_STATUS status = strSpeedValToInitLinkCode(&code, text)) return status;
  return CRM_SetForcedLinkSpeed(wwpn, code);
}

RM_STATUS getForcedLinkSpeedSupport(HBA_NAME wwpn, uint8_t* supported) {
  *supported = 0;
  uint32_t isSli4 = 0;
  const RM_STATUS status = _IntGetHBAFeature(wwpn, Feature::Sli4Fc, &isSli4);
  if (status != RM_STATUS_OK || isSli4 != kFeaturePresent) return status;
  const ScratchList port(buildPortAttributes, wwpn);
  *supported = port.status() == RM_STATUS_OK && port.find(RM_ATTR_FORCED_LINK_SPEED);
  return port.status();
}

}  // namespace hbarm

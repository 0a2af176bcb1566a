#include <hbarm/mal/port.h>

#include "mal/client/action.h"

using namespace hbarm;
using namespace hbarm::mal;

RM_STATUS MAL_GetVNTagState(MAL_TAG port, uint32_t* state) {
  Value text;
  if (!Node(port).read("VNTagState", text.buffer())) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  *state = equalsIgnoringCase(text.view(), kEnabledDisabled.on);
  return RM_STATUS_OK;
}

RM_STATUS MAL_SetVNTagState(MAL_TAG port, uint32_t enable) {
  uint32_t before = MAL_OFF;
  const Node written = Node(port).then(MAL_GetVNTagState, &before).write("VNTagState", kEnabledDisabled(enable));
  return written && enable != before ? RM_STATUS_ERROR_REBOOT_REQUIRED : written.status();
}

RM_STATUS MAL_VNTagConfigProvisionInfo(MAL_TAG port, uint32_t functionNumber, const char* text) {
  const Instances numbers(Node(port), "VNTagProfile");
  if (!numbers) return numbers.status();
  for (const uint32_t number : numbers) {
    const Node profile = Node(port).instance("VNTagProfile", number);
    if (!profile) continue;
    uint32_t owner = 0;
    if (const RM_STATUS status = profile.ints({MAL_ROW("FunctionNumber", owner)}).status()) return status;
    if (owner != functionNumber) continue;
    return Action(profile, "ConfigureProvisionInfo").run({text}, [](RM_STATUS failure) {
      return explain({trustSilence(failure)}, RM_STATUS_ERROR_MAL, /*unreadable=*/failure);
    });
  }
  return numbers.size() == 0 ? RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER : RM_STATUS_ERROR_MAL;
}

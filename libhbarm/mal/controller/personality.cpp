#include <hbarm/mal/controller.h>

#include "mal/client/action.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

// Last-status codes.
constexpr uint32_t kPersonalityNotSupported = 151;
constexpr uint32_t kAvailableUnreadable = 176;
constexpr uint32_t kConfiguredUnreadable = 177;

}  // namespace

RM_STATUS MAL_GetAdapterPersonalityInfo(MAL_TAG controller, MAL_PERSONALITY_INFO* info) {
  if (info == nullptr) return RM_STATUS_ERROR_ARG;
  const Node personality = Node(controller).object("Personality");
  if (!personality) return personality.status();

  char current[MAL_VALUE_SIZE]{};
  char available[MAL_VALUE_SIZE]{};
  char configured[MAL_VALUE_SIZE]{};
  if (!personality.texts({MAL_ROW("CurrentPersonality", current), MAL_ROW("AvailablePersonalities", available),
                          MAL_ROW("ConfiguredPersonality", configured)})) {
    return explain({{kAvailableUnreadable, RM_STATUS_ERROR_AVAILABLE_PERSONALITIES},
                    {kConfiguredUnreadable, RM_STATUS_ERROR_CONFIGURED_PERSONALITY}},
                   RM_STATUS_ERROR_MAL);
  }

  fillText(info->CurrentPersonality, current);
  fillText(info->ConfiguredPersonality, configured);
  std::string_view names = available;
  for (info->NumAvailable = 0; info->NumAvailable < MAL_MAX_PERSONALITIES; ++info->NumAvailable) {
    const std::string_view name = nextToken(names, "/");
    if (name.empty()) break;
    fillText(info->Available[info->NumAvailable], name);
  }
  return RM_STATUS_OK;
}

RM_STATUS MAL_ChangeAdapterPersonality(MAL_TAG controller, const char* name) {
  if (name == nullptr) return RM_STATUS_ERROR_ARG;
  return Action(Node(controller).object("Personality"), "SetPersonality").run({name}, [](RM_STATUS failure) {
    return explain({trustSilence(failure),
                    {LastStatus::kInvalidParameter, RM_STATUS_ERROR_INVALID_PERSONALITY},
                    {kPersonalityNotSupported, RM_STATUS_ERROR_INVALID_PERSONALITY}},
                   RM_STATUS_ERROR_MAL);
  });
}

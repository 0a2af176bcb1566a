#include <hbarm/mal/paths.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "mal/client/action.h"
#include "platform/zari.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

struct Argument {
  const char* name;
  const char* value;
};

RM_STATUS _GetZariTagFromPath(char* path, MAL_TAG* tag, MAL_TAG* parent) {
  constexpr const char* kSeparators = "/\\";
  constexpr size_t kShortestPath = 3;
  *tag = *parent = MAL_ROOT_TAG;
  if (std::strspn(path, kSeparators) == 0 || std::strlen(path) < kShortestPath) return RM_STATUS_ERROR_ARG;

  const char* name = cutToken(path, kSeparators);
  if (name == nullptr) return RM_STATUS_ERROR_ARG;
  for (; name != nullptr; name = cutToken(path, kSeparators)) {
    *parent = *tag;
    const Node node = Node(*parent).child(name, MAL_NODE_ANY);
    *tag = node.tag();
    if (!node) return RM_STATUS_ERROR_TARGET_NOT_FOUND;
  }
  return RM_STATUS_OK;
}

/// Runs `access(parent, tag)` on the property that the path names.
template <class Access>
RM_STATUS accessProperty(char* path, uint32_t* lastCode, Access access) {
  MAL_TAG tag = MAL_ROOT_TAG;
  MAL_TAG parent = MAL_ROOT_TAG;
  if (const RM_STATUS status = _GetZariTagFromPath(path, &tag, &parent)) return status;
  const RM_STATUS status = access(parent, tag);
  if (status != RM_STATUS_OK) *lastCode = LastStatus::read().code;
  return status;
}

bool splitArgument(char* text, Argument& argument) {
  if (text == nullptr) return false;
  argument.name = cutToken(text, "=");
  argument.value = cutToken(text, "=");
  return argument.value != nullptr;
}

/// Puts each argument where the provider's description has the parameter of its name.
RM_STATUS placeArguments(const MAL_ACTION_PARAM_INFO& info, std::span<const Argument> arguments, Parameters& placed) {
  const uint32_t described = std::min(info.count, MAL_MAX_ACTION_PARAMS);
  if (described < arguments.size()) return RM_STATUS_ERROR_ARG;
  for (uint32_t i = 0; i < described; ++i) {
    const auto named = std::find_if(arguments.begin(), arguments.end(), [&](const Argument& argument) {
      return equalsIgnoringCase(argument.name, textOf(info.params[i].name));
    });
    if (named != arguments.end()) {
      placed.set(i, named->value);
    } else if (info.params[i].required != 0) {
      return RM_STATUS_ERROR_ARG;
    }
  }
  return RM_STATUS_OK;
}

}  // namespace

RM_STATUS MAL_GetPropValFromPath(char* path, char* value, uint32_t* length, uint32_t* lastCode) {
  if (lastCode == nullptr) return RM_STATUS_ERROR_ARG;
  *lastCode = 0;
  if (path == nullptr || value == nullptr || length == nullptr || *length == 0) return RM_STATUS_ERROR_ARG;

  Value text;
  const RM_STATUS status = accessProperty(path, lastCode, [&text](MAL_TAG parent, MAL_TAG tag) {
    return MAL_get_property_val(parent, tag, text.buffer().data(), MAL_VALUE_SIZE);
  });
  if (status != RM_STATUS_OK) return status;

  const auto size = static_cast<uint32_t>(text.view().size());
  if (size >= *length) {
    // A caller who comes back with the length that it was told still lacks room for the terminator.
    *length = size == *length ? size + 1 : size;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  copyText({value, *length}, text.view());
  return RM_STATUS_OK;
}

RM_STATUS MAL_SetPropValFromPath(char* path, const char* value, uint32_t length, uint32_t* lastCode) {
  if (lastCode == nullptr) return RM_STATUS_ERROR_ARG;
  *lastCode = 0;
  if (path == nullptr || value == nullptr || length == 0) return RM_STATUS_ERROR_ARG;
  return accessProperty(path, lastCode,
                        [=](MAL_TAG parent, MAL_TAG tag) { return MAL_set_property_val(parent, tag, value, length); });
}

RM_STATUS MAL_DoActionFromPath(char* path, uint32_t count, char** arguments, uint32_t* actionStatus) {
  if (actionStatus == nullptr) return RM_STATUS_ERROR_ARG;
  *actionStatus = RM_STATUS_OK;
  if (path == nullptr || count > MAL_MAX_ACTION_PARAMS) return RM_STATUS_ERROR_ARG;

  MAL_TAG action = MAL_ROOT_TAG;
  MAL_TAG parent = MAL_ROOT_TAG;
  if (const RM_STATUS status = _GetZariTagFromPath(path, &action, &parent)) return status;

  std::array<Argument, MAL_MAX_ACTION_PARAMS> given{};
  for (uint32_t i = 0; i < count; ++i) {
    if (arguments == nullptr || !splitArgument(arguments[i], given[i])) return RM_STATUS_ERROR_ARG;
  }

  MAL_ACTION_PARAM_INFO info{};
  if (const uint32_t status = ZARI_get_action_params(parent, action, &info)) return status;
  Parameters parameters{kNotGiven, kNotGiven, kNotGiven, kNotGiven, kNotGiven, kNotGiven};
  if (const RM_STATUS status = placeArguments(info, {given.data(), count}, parameters)) return status;

  MAL_ACTION_RESULT result{};
  *actionStatus = MAL_do_action(parent, action, &parameters.block, &result, /*raw=*/1);
  return *actionStatus == RM_STATUS_OK ? RM_STATUS_OK : RM_STATUS_ERROR_MAL;
}

/* Any node of the property tree by its path from the root: "/Melvant0/Personality/CurrentPersonality". Either slash
 * separates. Paths and arguments are split in place, so the caller's texts change. A missing or malformed argument
 * gives RM_STATUS_ERROR_ARG, a component that does not exist RM_STATUS_ERROR_TARGET_NOT_FOUND. */
#pragma once

#include <hbarm/mal/tree.h>

/* `length` is the capacity of `value`, and is written only with RM_STATUS_ERROR_MORE_DATA: call again with that
 * capacity until the value fits. `lastCode` is the provider's code for a failed read, else 0.
 * Null: path, value, length and lastCode give 4. Short: 7, needed length written back. */
RM_API RM_STATUS MAL_GetPropValFromPath(char* path, char* value, uint32_t* length, uint32_t* lastCode);

/* Writes `length` characters. `lastCode` is the provider's code for a failed write, else 0.
 * Null: path, value and lastCode give 4. */
RM_API RM_STATUS MAL_SetPropValFromPath(char* path, const char* value, uint32_t length, uint32_t* lastCode);

/* Runs an action with up to six "name=value" arguments; `actionStatus` is its raw status. When the provider cannot
 * describe the action's parameters, its own status is the result.
 * Null: path and actionStatus give 4; arguments gives 4 unless count is 0. */
RM_API RM_STATUS MAL_DoActionFromPath(char* path, uint32_t count, char** arguments, uint32_t* actionStatus);

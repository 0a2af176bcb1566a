// What libhbarm expects of zari, the provider of the converged adapters' property tree.
#pragma once

#include <cstdint>

// Laid out in hbarm/mal/tree.h.
struct MAL_ACTION_PARAMS;
struct MAL_ACTION_RESULT;
struct MAL_ACTION_PARAM_INFO;

// Every operation returns one of these, or another failure of the provider's own; only a success writes outputs.
inline constexpr uint32_t kZariOk = 0;
inline constexpr uint32_t kZariNotSupported = 2;
inline constexpr uint32_t kZariBusy = 14;

extern "C" {

uint32_t ZARI_init();
uint32_t ZARI_exit();

uint32_t ZARI_get_node_tag(uint32_t parent, const char* name, uint32_t* tag, uint32_t type);
/// `count` is the capacity of `list` on entry.
uint32_t ZARI_get_valid_instances(uint32_t parent, const char* className, uint32_t* list, uint32_t* count);
uint32_t ZARI_refresh_group(uint32_t group);

/// The value is terminated within the capacity.
uint32_t ZARI_get_property_val(uint32_t parent, uint32_t property, char* value, uint32_t capacity);
uint32_t ZARI_set_property_val(uint32_t parent, uint32_t property, const char* value, uint32_t length);

uint32_t ZARI_get_action_params(uint32_t parent, uint32_t action, MAL_ACTION_PARAM_INFO* info);
uint32_t ZARI_do_action(uint32_t parent, uint32_t action, const MAL_ACTION_PARAMS* params, MAL_ACTION_RESULT* result);

/// Explains the last action or failed call; `text` takes 600 bytes.
uint32_t ZARI_get_last_status(uint32_t* code, char* text);
}

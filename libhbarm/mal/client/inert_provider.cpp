// The provider that ships: no client of zari is linked, so every operation is refused. To manage converged adapters,
// link the real client in this file's place.
#include "platform/zari.h"

uint32_t ZARI_init() { return kZariNotSupported; }
uint32_t ZARI_exit() { return kZariNotSupported; }
uint32_t ZARI_get_node_tag(uint32_t, const char*, uint32_t*, uint32_t) { return kZariNotSupported; }
uint32_t ZARI_get_valid_instances(uint32_t, const char*, uint32_t*, uint32_t*) { return kZariNotSupported; }
uint32_t ZARI_refresh_group(uint32_t) { return kZariNotSupported; }
uint32_t ZARI_get_property_val(uint32_t, uint32_t, char*, uint32_t) { return kZariNotSupported; }
uint32_t ZARI_set_property_val(uint32_t, uint32_t, const char*, uint32_t) { return kZariNotSupported; }
uint32_t ZARI_get_action_params(uint32_t, uint32_t, MAL_ACTION_PARAM_INFO*) { return kZariNotSupported; }
uint32_t ZARI_do_action(uint32_t, uint32_t, const MAL_ACTION_PARAMS*, MAL_ACTION_RESULT*) { return kZariNotSupported; }
uint32_t ZARI_get_last_status(uint32_t*, char*) { return kZariNotSupported; }
